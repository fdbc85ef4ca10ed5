#!/usr/bin/env bash
# The real program in a real X server: types a list of three files into the edit
# box, clicks the Hidden check box, presses space on it, then reaches the list from
# the edit box with Shift+Tab and toggles Read-only by key; then pastes a list of
# thousands of paths from the clipboard over the box's text and clicks the Hidden
# box again. After each step it reads the files' attributes from disk. Also checks
# the window's client size, class and icon, and saves a screenshot; then starts the
# program again on the same files in the Fusion style, in its light palette and in the
# dark one (MORVANE_PALETTE=dark), and saves a screenshot of each beside the first
# (-light.png, -dark.png).
# Usage: window_e2e.sh PROGRAM ATTRIBUTE_WORD_TOOL SCREENSHOT_PNG
set -euo pipefail
program=$1 wordtool=$2 shot=$3
source "${MORVANE_WINDOW_LAYOUT:?names layout/window_layout.sh in a build folder}"

if [ -z "${E2E_IN_X:-}" ]; then
    export E2E_IN_X=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
app= clip=
cleanup() {
    [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
    [ -n "$clip" ] && kill "$clip" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

for name in one two three; do echo morvane > "$work/$name"; done
files=("$work/one" "$work/two" "$work/three")
list="${files[0]}|${files[1]}|${files[2]}"

fail() { echo "FAIL: $*" >&2; exit 1; }

# Whether BIT is set on every listed file: "all", "none" or "mixed".
bit_on_files() {
    local bit=$1 set=0 word
    while read -r word _; do
        [ "$word" = 0xffffffff ] && fail "cannot read the attributes of a test file"
        if (( word & bit )); then set=$((set + 1)); fi
    done < <("$wordtool" "${files[@]}")
    if [ $set -eq ${#files[@]} ]; then echo all; elif [ $set -eq 0 ]; then echo none; else echo mixed; fi
}

# Waits, within a generous bound, until BIT reads WANT on the files.
await_bit() {
    local bit=$1 want=$2 i
    for i in $(seq 100); do
        [ "$(bit_on_files "$bit")" = "$want" ] && return 0
        sleep 0.1
    done
    fail "bit $bit should be $want on every file, is $(bit_on_files "$bit")"
}
hidden=0x2 readonly=0x1

# A folder whose file system keeps no attribute words cannot show the effect: skip.
if "$wordtool" "${files[0]}" | grep -q '^0xffffffff'; then
    echo "SKIP: $work keeps no attribute words (no user xattrs on its file system)"
    exit 77
fi

[ "$(bit_on_files $hidden)" = none ] || fail "fresh files are hidden already"
[ "$(bit_on_files $readonly)" = none ] || fail "fresh files are read-only already"

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Morvane') || fail "no window appeared"
window=$(echo "$window" | head -1)

geometry=$(xwininfo -id "$window")
width=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
height=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
[ "$width" = "$client_width" ] && [ "$height" = "$client_height" ] ||
    fail "client size ${width}x${height}, not ${client_width}x${client_height}"
echo "window $window at $left,$top, client ${width}x${height}"
# Desktops know the program by its X11 class, and show the icon the window carries.
xprop -id "$window" WM_CLASS | grep -q '"Morvane"' || fail "WM_CLASS is $(xprop -id "$window" WM_CLASS)"
# Qt may set the icon just after the window maps.
for i in $(seq 50); do
    xprop -id "$window" _NET_WM_ICON | grep -q CARDINAL && break
    sleep 0.1
done
xprop -id "$window" _NET_WM_ICON | grep -q CARDINAL || fail "the window carries no icon"

# The pointer rests on the window so that, without a window manager, keys go to it.
# A mapped window may still be busy with its first paint on a loaded machine, and
# keys sent then are lost: let it settle first.
xdotool mousemove $((left + 200)) $((top + 100))
sleep 0.5
xdotool type --delay 5 "$list"

# The Hidden row is the second item of the list; its check box starts at the item's
# left edge.
xdotool mousemove $((left + hidden_x)) $((top + hidden_y)) click 1
await_bit $hidden all
echo "click on the Hidden box: every file hidden"

# The clicked row is current now: space toggles it back.
xdotool key space
await_bit $hidden none
echo "space on the Hidden row: no file hidden"

# From the edit box, Shift+Tab goes back to the list (first in tab order); Down makes
# Read-only current and space toggles it.
xdotool mousemove $((left + 100)) $((top + edit_y)) click 1
xdotool key shift+Tab Down space
await_bit $readonly all
[ "$(bit_on_files $hidden)" = none ] || fail "Hidden changed with Read-only"
echo "Shift+Tab, Down, space: every file read-only"

# A paste of many paths: the clipboard holds them joined, Ctrl+A and Ctrl+V in the
# edit box put them in place of the three, and a click on the Hidden box hides them all.
mkdir "$work/many"
(cd "$work/many" && seq -f 'file-%05g' 5000 | xargs touch)
files=("$work"/many/file-*)
many=$(IFS='|'; echo "${files[*]}")
# xclip owns the clipboard, in the foreground, until the end of the test.
printf '%s' "$many" | xclip -selection clipboard -quiet 2>/dev/null &
clip=$!
for i in $(seq 50); do
    [ "$(xclip -selection clipboard -o 2>/dev/null | head -c 1)" = / ] && break
    sleep 0.1
done
# The status line under the box, as pixels: it changes when the pasted list is counted.
status() { import -window root -crop "$(status_crop "$left" "$top")" +repage rgb:- | md5sum; }
before=$(status)
# Away from the last click in the box, which may be recent enough to make a double-click
# of this one and open the dialog.
xdotool mousemove $((left + 160)) $((top + edit_y)) click 1
xdotool key ctrl+a ctrl+v
for i in $(seq 200); do
    [ "$(status)" != "$before" ] && break
    sleep 0.1
done
[ "$(status)" != "$before" ] || fail "the status line did not change after the paste"
[ "$(bit_on_files $hidden)" = none ] || fail "fresh files are hidden already"
xdotool mousemove $((left + hidden_x)) $((top + hidden_y)) click 1
await_bit $hidden all
echo "paste of ${#files[@]} paths (${#many} bytes), click on the Hidden box: every one hidden"

# X11's primary selection: selecting all offers the list, and after the box is
# emptied a middle-click pastes it back; a click on the Hidden box then shows it whole.
xdotool mousemove $((left + 100)) $((top + edit_y)) click 1
xdotool key ctrl+a
for i in $(seq 50); do
    [ "$(xclip -selection primary -o 2>/dev/null)" = "$many" ] && break
    sleep 0.1
done
[ "$(xclip -selection primary -o 2>/dev/null)" = "$many" ] || fail "selecting all did not offer the list as the primary selection"
xdotool key BackSpace
xdotool click 2
xdotool mousemove $((left + hidden_x)) $((top + hidden_y)) click 1
await_bit $hidden none
echo "select all, erase, middle-click, click on the Hidden box: no file hidden"

xdotool mousemove $((left + 200)) $((top + 100))
import -window root -crop "$((width + 40))x$((height + 40))+$((left - 20))+$((top - 20))" +repage "$shot"
echo "screenshot: $shot"

# The same files in the Fusion style, light and dark: the face's colour is read back,
# the pictures are kept to be looked at.
for palette in light dark; do
    kill "$app" && wait "$app" 2>/dev/null || true
    if [ $palette = dark ]; then export MORVANE_PALETTE=dark; fi
    "$program" -style Fusion "${files[@]}" &
    app=$!
    unset MORVANE_PALETTE
    timeout 20 xdotool search --sync --onlyvisible --name 'Morvane' >/dev/null || fail "no $palette window appeared"
    window=$(xdotool search --onlyvisible --name 'Morvane' | head -1)
    geometry=$(xwininfo -id "$window")
    left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    themed="${shot%.png}-$palette.png"
    # The window paints in its own time after it is mapped: read until the list shows
    # the files' states (the status line counts them), at most a few seconds.
    for i in $(seq 50); do
        sleep 0.1
        import -window root -crop "$((width + 40))x$((height + 40))+$((left - 20))+$((top - 20))" +repage "$themed"
        face=$(convert "$themed" -format '%[fx:int(255*p{220,120}.g)]' info:)
        if [ $palette = light ] && [ "$face" -gt 160 ]; then break; fi
        if [ $palette = dark ] && [ "$face" -lt 96 ]; then break; fi
    done
    case $palette in
        light) [ "$face" -gt 160 ] || fail "the light window's face has green $face" ;;
        dark) [ "$face" -lt 96 ] || fail "the dark window's face has green $face" ;;
    esac
    echo "$palette palette: face green $face, screenshot $themed"
done
