#!/usr/bin/env bash
# The Debian package as a user gets it: cpack builds it from this build folder,
# lintian finds no errors, warnings or info tags (so the program is hardened and
# carries no .comment), its Depends name every package whose files the program loads
# and resolve on this system, and it installs into a throw-away root whose program
# then starts in a virtual X server, with its open dialog in Russian. Then the
# package is built again from two copies of the sources at two other paths, one
# built inside its copy and one beside it, each with cpack run twice: all four
# packages are the same bytes, and the same as this build folder's.
# Usage: package_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(realpath "$1") source=$(realpath "$2")
source "$build/layout/window_layout.sh"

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

# Its spelling check reads any run of letters in the machine code as a word ("FliE"
# came and went with unrelated changes), so that one info tag is shown, not failed on.
lintian_status=0
lintian --display-info --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 || lintian_status=$?
grep -v 'running with root privileges' "$work/lintian.log" || true
[ $lintian_status = 0 ] || fail "lintian reports errors or warnings"
info=$(grep '^I: ' "$work/lintian.log" | grep -v ' spelling-error-in-binary ' || true)
[ -z "$info" ] || fail "lintian reports info tags: $info"
echo "lintian: no errors, no warnings, no info tags but machine code read as misspelt words"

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
    xdotool mousemove $((X + $2)) $((Y + $3)) click 1
    timeout 20 xdotool search --sync --onlyvisible --name "^Открыть\$" >/dev/null ||
        { echo "FAIL: the Open button brings up no dialog titled Открыть" >&2; exit 1; }
    echo "the installed program runs: window $window, and its dialog is titled Открыть"
' run "$program" "$button_x" "$button_y"

# The same package from copies of the sources (the files git knows, as they are in
# the working tree) at two other paths, neither of which the build may remember.
copy_sources() {
    mkdir -p "$1"
    if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
        git -C "$source" ls-files -z --cached --others --exclude-standard |
            tar -C "$source" --null -T - --ignore-failed-read -cf - 2>/dev/null | tar -C "$1" -xf -
    else
        tar -C "$source" --exclude=./build -cf - . | tar -C "$1" -xf -
    fi
}
# Configures and builds the program alone (no tests, no benchmarks) from $1 in $2,
# of the build type this build folder has, then packs it twice into $3 and $3-again.
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
package_copy() {
    cmake -S "$1" -B "$2" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" -DMORVANE_TESTS=OFF -DMORVANE_BENCH=OFF \
        >"$work/copy.log" 2>&1 && cmake --build "$2" -j 6 >>"$work/copy.log" 2>&1 ||
        { tail -30 "$work/copy.log" >&2; fail "the copy at $1 does not build"; }
    for out in "$3" "$3-again"; do
        cpack -G DEB --config "$2/CPackConfig.cmake" -B "$out" >"$work/cpack.log" 2>&1 ||
            { cat "$work/cpack.log" >&2; fail "cpack could not pack the copy at $1"; }
        sleep 1 # so that a clock's second would show
    done
}
started=$SECONDS
copy_sources "$work/first/morvane"
copy_sources "$work/second-copy/src"
package_copy "$work/first/morvane" "$work/first/morvane/build/default" "$work/first/out"
package_copy "$work/second-copy/src" "$work/second-copy/elsewhere" "$work/second-copy/out"
first=("$work"/first/out/*.deb)
for other in "$work"/first/out-again/*.deb "$work"/second-copy/out/*.deb "$work"/second-copy/out-again/*.deb \
             "$deb"; do
    cmp "${first[0]}" "$other" >/dev/null && continue
    for member in control.tar.gz data.tar.gz; do
        cmp -s <(ar p "${first[0]}" $member) <(ar p "$other" $member) || echo "$member differs" >&2
    done
    diff <(dpkg-deb -c "${first[0]}") <(dpkg-deb -c "$other") >&2 || true
    { cmp -l <(dpkg-deb --fsys-tarfile "${first[0]}" | tar -xO ./usr/bin/morvane) \
             <(dpkg-deb --fsys-tarfile "$other" | tar -xO ./usr/bin/morvane) || true; } | wc -l |
        sed 's/^/bytes of the program that differ: /' >&2
    fail "${other#"$work"/} differs from first/out/$(basename "${first[0]}")"
done
echo "two copies at two paths, each packed twice, and this build folder: the same $(stat -c %s "${first[0]}") bytes ($((SECONDS - started)) s)"
