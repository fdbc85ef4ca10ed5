#!/usr/bin/env bash
# The real program started as a file manager's "Open With" starts it, with files on
# its command line, in a real X server. For each case it reads the edit box's text
# back through the clipboard (after a marker typed at its end, so an empty box reads
# too); where files are given it clicks the Hidden box and reads the bit from disk.
# Usage: command_line_e2e.sh PROGRAM ATTRIBUTE_WORD_TOOL
set -euo pipefail
program=$(realpath "$1") wordtool=$(realpath "$2")
source "${MORVANE_WINDOW_LAYOUT:?names layout/window_layout.sh in a build folder}"

if [ -z "${E2E_IN_X:-}" ]; then
    export E2E_IN_X=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

work=$(mktemp -d)
app=
stop_app() {
    if [ -n "$app" ]; then kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; fi
    app=
}
trap 'stop_app; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

echo morvane > "$work/probe"
if "$wordtool" "$work/probe" | grep -q '^0xffffffff'; then
    echo "SKIP: $work keeps no attribute words (no user xattrs on its file system)"
    exit 77
fi
hidden=0x2

# A fresh folder of test files for each case, so no case sees another's bits.
fresh_folder() {
    folder=$(mktemp -d "$work/case-XXXXXX")
    mkdir "$folder/sub dir" "$folder/folder"
    for name in one two "sub dir/three" "é ü"; do echo morvane > "$folder/$name"; done
}

# Starts the program in $folder with the given arguments and waits for its window.
start() {
    (cd "$folder" && exec "$program" "$@") &
    app=$!
    window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Morvane' | head -1) || fail "no window appeared"
    geometry=$(xwininfo -id "$window")
    left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    # A mapped window may still be busy with its first paint: let it settle.
    xdotool mousemove $((left + 200)) $((top + 100))
    sleep 0.5
}

# The edit box's whole text.
edit_text() {
    xdotool mousemove $((left + 100)) $((top + edit_y)) click 1
    xdotool key End type '@'
    xdotool key ctrl+a ctrl+c
    local text i
    for i in $(seq 50); do
        text=$(xclip -o -selection clipboard 2>/dev/null) && [ "${text: -1}" = @ ] && break
        sleep 0.1
    done
    printf '%s' "${text%@}"
}

# Whether the Hidden bit reaches every one of the files within a generous bound.
await_hidden() {
    local i word all
    for i in $(seq 100); do
        all=1
        # 0xffffffff is a word that could not be read, not every bit set.
        while read -r word _; do (( word != 0xffffffff && (word & hidden) )) || all=0; done < <("$wordtool" "$@")
        [ $all = 1 ] && return 0
        sleep 0.1
    done
    "$wordtool" "$@" >&2
    fail "not every file named on the command line became hidden"
}

# Each case: its arguments, separated by ';', and the text the edit box must start
# with; W stands for the case's folder. Relative names are taken against the folder
# the program starts in, bytes as given; Qt's own options are not names; an empty
# argument names nothing.
cases=(
    "||"
    "one;W/two;sub dir/three;folder||W/one|W/two|W/sub dir/three|W/folder"
    "-style;Fusion;é ü||W/é ü"
    ";./one||W/./one"
)
for case in "${cases[@]}"; do
    fresh_folder
    filled=${case//W/$folder}
    IFS=';' read -r -a args <<<"${filled%%||*}"
    want=${filled#*||}
    start "${args[@]}"
    if [ -n "$want" ]; then
        # The Hidden row is the list's second item, its box at the left edge.
        xdotool mousemove $((left + hidden_x)) $((top + hidden_y)) click 1
        IFS='|' read -r -a listed <<<"$want"
        await_hidden "${listed[@]}"
    fi
    got=$(edit_text)
    [ "$got" = "$want" ] || fail "started with [${args[*]}], the edit box holds [$got], not [$want]"
    echo "started with [${args[*]}]: the edit box holds [$got]"
    stop_app
done
