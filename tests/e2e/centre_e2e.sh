#!/usr/bin/env bash
# The real program under a window manager (openbox) in a virtual X server: the whole
# framed window, title bar and borders included, must be centred on the screen within
# a pixel, as on Windows. The frame is the client area widened by the extents the
# window manager reports (_NET_FRAME_EXTENTS).
# Usage: centre_e2e.sh PROGRAM
set -euo pipefail
source "${MORVANE_WINDOW_LAYOUT:?names layout/window_layout.sh in a build folder}"
program=$1
screen_width=1024 screen_height=768

if [ -z "${E2E_IN_X:-}" ]; then
    export E2E_IN_X=1
    exec xvfb-run -a -s "-screen 0 ${screen_width}x${screen_height}x24" bash "$0" "$@"
fi

wm= app=
cleanup() {
    for pid in $app $wm; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# Waits, a tenth of a second between looks and within a generous bound, until the
# command succeeds.
await() {
    local i
    for i in $(seq 100); do
        "$@" >/dev/null 2>&1 && return 0
        sleep 0.1
    done
    return 1
}

# The window manager is up once it names its window on the root (xprop succeeds
# either way, so its answer is read).
wm_up() { xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id'; }
openbox --sm-disable 2>/dev/null &
wm=$!
await wm_up || fail "openbox did not start"

"$program" &
app=$!
# xdotool's --sync never returns here, once the window manager has reparented the
# window: look again and again instead.
await xdotool search --onlyvisible --name 'Morvane' || fail "no window appeared"
windows=$(xdotool search --onlyvisible --name 'Morvane')
window=$(head -1 <<<"$windows")

# The frame as it stands: "left top width height", empty while its extents are unknown.
frame() {
    local extents geometry x y w h
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= //p' | tr -d ,)
    [ -n "$extents" ] || return 0
    read -r el er et eb <<<"$extents"
    geometry=$(xwininfo -id "$window")
    x=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
    y=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
    w=$(awk '/^  Width:/ {print $2}' <<<"$geometry")
    h=$(awk '/^  Height:/ {print $2}' <<<"$geometry")
    echo "$((x - el)) $((y - et)) $((w + el + er)) $((h + et + eb))"
}

# Centred within a pixel: twice the frame's middle is the screen's size, give or take 2.
centred() {
    local left top width height
    read -r left top width height <<<"$(frame)"
    [ -n "${height:-}" ] || return 1
    (( width > client_width && height > client_height )) || return 1  # a frame around the client area
    local dx=$((2 * left + width - screen_width)) dy=$((2 * top + height - screen_height))
    (( ${dx#-} <= 2 && ${dy#-} <= 2 ))
}

if ! await centred; then
    fail "frame $(frame) (left top width height) is not centred on ${screen_width}x${screen_height}"
fi
echo "frame $(frame) (left top width height) centred on ${screen_width}x${screen_height}"
