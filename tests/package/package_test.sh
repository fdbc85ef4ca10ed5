#!/usr/bin/env bash
# The Debian package as a user gets it: cpack builds it from this build folder,
# lintian finds neither errors nor warnings, its Depends name every package whose
# files the program loads and resolve on this system, and it installs into a
# throw-away root whose program then starts in a virtual X server, with its open
# dialog in Russian.
# Usage: package_test.sh BUILD_DIR
set -euo pipefail
build=$(realpath "$1")

work=$(mktemp -d)
app=
cleanup() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log" >&2; fail "cpack could not build the package"; }
debs=("$work"/out/*.deb)
[ ${#debs[@]} = 1 ] && [ -f "${debs[0]}" ] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}
echo "built $(basename "$deb")"

lintian_status=0
lintian --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ $lintian_status = 0 ] || fail "lintian reports errors or warnings"
echo "lintian: no errors, no warnings"

# Every package whose files the program loads must be named in Depends: those of the
# libraries it links, of Qt's platform plugin for X, of Qt's Russian texts and of the
# Tahoma it takes from Wine's fonts.
depends=$(dpkg-deb -f "$deb" Depends)
named=" $(tr ',|' '  ' <<<"$depends" | sed 's/([^)]*)//g' | tr -s ' ') "
translations=$(qtpaths6 --query QT_INSTALL_TRANSLATIONS)
plugins=$(qtpaths6 --query QT_INSTALL_PLUGINS)
loaded=("$translations/qtbase_ru.qm" "$plugins/platforms/libqxcb.so" /usr/share/wine/fonts/tahoma.ttf)
while read -r library; do
    loaded+=("$(ldconfig -p | awk -v lib="$library" '$1 == lib && /x86-64/ && !found {print $NF; found = 1}')")
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/bin/morvane >"$work/morvane" &&
         readelf -d "$work/morvane" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
for file in "${loaded[@]}"; do
    [ -n "$file" ] || fail "a library the program links is not on this system"
    owner=$(dpkg -S "$(realpath "$file")" 2>/dev/null | head -1 | cut -d: -f1) ||
        owner=$(dpkg -S "$file" 2>/dev/null | head -1 | cut -d: -f1) || true
    [ -n "$owner" ] || fail "no package owns $file"
    [[ "$named" == *" $owner "* ]] || fail "$file comes from $owner, which Depends ($depends) does not name"
done
echo "Depends: $depends"
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
    { cat "$work/apt.log" >&2; fail "the Depends do not resolve on this system"; }

# The install, into an empty dpkg database of its own. The dependencies are this
# system's, so they are not looked for there.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
dpkg --root="$root" --log=/dev/null --force-depends --force-not-root --force-script-chrootless \
     --instdir="$root" --admindir="$root/var/lib/dpkg" -i "$deb" >"$work/dpkg.log" 2>&1 ||
    { cat "$work/dpkg.log" >&2; fail "dpkg could not install the package"; }
[ "$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${Status}' morvane)" = "install ok installed" ] ||
    fail "dpkg does not list morvane as installed"
program=$root/usr/bin/morvane
[ -x "$program" ] || fail "no $program"
readelf -S "$program" | grep -q '\.debug_' && fail "the installed program carries debug information"
desktop-file-validate "$root/usr/share/applications/morvane.desktop" || fail "the installed desktop entry is not valid"
grep -qx 'Exec=morvane %F' "$root/usr/share/applications/morvane.desktop" || fail "the desktop entry does not pass files"
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
    { cat "$work/appstream.log" >&2; fail "appstreamcli rejects the installed metainfo"; }
for size in 16 24 32 48 64 128 256; do
    [ -f "$root/usr/share/icons/hicolor/${size}x$size/apps/morvane.png" ] || fail "no ${size} px icon installed"
done
man -l "$root/usr/share/man/man1/morvane.1.gz" 2>/dev/null | grep -q 'morvane' || fail "the manual page does not read"
echo "installed into $root"

# The installed program starts and shows its window; its Open button brings up the
# dialog under Qt's Russian title.
xvfb-run -a -s "-screen 0 1024x768x24" bash -c '
    set -euo pipefail
    "$1" & app=$!
    trap "kill $app 2>/dev/null; wait $app 2>/dev/null || true" EXIT
    window=$(timeout 20 xdotool search --sync --onlyvisible --name "^Morvane" | head -1) ||
        { echo "FAIL: the installed program shows no window" >&2; exit 1; }
    eval "$(xdotool getwindowgeometry --shell "$window")"
    xdotool mousemove $((X + 200)) $((Y + 100))
    sleep 0.5
    xdotool mousemove $((X + 328 + 24)) $((Y + 4 + 13)) click 1
    timeout 20 xdotool search --sync --onlyvisible --name "^Открыть\$" >/dev/null ||
        { echo "FAIL: the Open button brings up no dialog titled Открыть" >&2; exit 1; }
    echo "the installed program runs: window $window, and its dialog is titled Открыть"
' run "$program"
