#!/usr/bin/env bash
# The window over a file system that stops answering: ntfs-3g, on an image of its own,
# is stopped (SIGSTOP) while the window lists three of its files, and a click's check
# then waits in the kernel for good. The window must paint the walk's progress, give
# itself back on Esc, and then read and write a new list on ext4 while the first walk
# is still held; ntfs-3g is let go (SIGCONT) at the end.
# Usage: stuck_ntfs3g_e2e.sh PROGRAM WORDTOOL STATE_DIR SHOT
set -euo pipefail
program=$1 wordtool=$2 state=$3 shot=$4
source "${MORVANE_WINDOW_LAYOUT:?names layout/window_layout.sh in a build folder}"

skip() { echo "SKIP: $*"; exit 77; }
fail() { echo "FAIL: $*" >&2; exit 1; }
[ "$(id -u)" = 0 ] || skip "mounting a loop device needs root"
for tool in mkntfs ntfs-3g losetup xdotool import xvfb-run; do
    command -v "$tool" >/dev/null || skip "no $tool"
done
[ -c /dev/fuse ] || skip "no /dev/fuse"

if [ -z "${E2E_IN_X:-}" ]; then
    export E2E_IN_X=1
    exec xvfb-run -a -s "-screen 0 1024x768x24" bash "$0" "$@"
fi

image=$state/ntfs.img mnt=$state/mnt
# The ntfs-3g daemon that serves DEVICE, and no other mount.
daemon_of() {
    ps -eo pid=,args= | awk -v dev="$1" '$2 ~ /ntfs-3g$/ && index($0, " " dev " ") {print $1}' | head -1
}
# A run killed while its daemon was stopped leaves the daemon stopped, and every call on
# its mount (an rm's, an unmount's) would wait on it for good: let it go first, then the
# mount and the loop device go.
for left in $(losetup -j "$image" -O NAME -n 2>/dev/null); do
    stopped_daemon=$(daemon_of "$left")
    if [ -n "$stopped_daemon" ]; then kill -CONT "$stopped_daemon"; fi
    if mountpoint -q "$mnt"; then umount "$mnt" || umount -l "$mnt"; fi
    losetup -d "$left" || true
done
rm -rf "$state" && mkdir -p "$state/mnt"
work=$(mktemp -d)
device= daemon= app=
cleanup() {
    [ -n "$daemon" ] && kill -CONT "$daemon" 2>/dev/null || true
    [ -n "$app" ] && kill "$app" 2>/dev/null && wait "$app" 2>/dev/null || true
    mountpoint -q "$mnt" && { umount "$mnt" 2>/dev/null || umount -l "$mnt"; }
    [ -n "$device" ] && losetup -d "$device" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

truncate -s 16M "$image"
device=$(losetup --find --show "$image" 2>/dev/null) || skip "no free loop device"
mkntfs --quick --force --quiet "$device" >/dev/null 2>&1 || fail "mkntfs failed"
ntfs-3g "$device" "$mnt" || skip "ntfs-3g could not mount $device"
daemon=$(daemon_of "$device")
[ -n "$daemon" ] || fail "no ntfs-3g process serves $device"
for name in one two three; do echo morvane >"$mnt/$name"; done
for name in one two three; do echo morvane >"$work/$name"; done
ntfs_list="$mnt/one|$mnt/two|$mnt/three"
ext4=("$work/one" "$work/two" "$work/three")
ext4_list="${ext4[0]}|${ext4[1]}|${ext4[2]}"
"$wordtool" "${ext4[0]}" | grep -q '^0xffffffff' && skip "$work keeps no attribute words"

"$program" &
app=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name 'Morvane' | head -1) || fail "no window appeared"
geometry=$(xwininfo -id "$window")
left=$(awk '/Absolute upper-left X:/ {print $4}' <<<"$geometry")
top=$(awk '/Absolute upper-left Y:/ {print $4}' <<<"$geometry")
# The status line under the edit box, as pixels.
status() { import -window root -crop "$(status_crop "$left" "$top")" +repage rgb:- | md5sum; }
# Waits until the status line differs from `$1`, up to 10 s.
await_change() {
    local i
    for i in $(seq 100); do
        [ "$(status)" != "$1" ] && return 0
        sleep 0.1
    done
    return 1
}
# How many of the given files have Hidden set on disk.
hidden_on() {
    local word n=0
    while read -r word _; do (( word != 0xffffffff && (word & 2) )) && n=$((n + 1)); done < <("$wordtool" "$@")
    echo $n
}

xdotool mousemove $((left + 200)) $((top + 100))
sleep 0.5
empty=$(status)
xdotool type --delay 5 "$ntfs_list"
await_change "$empty" || fail "the NTFS list was not counted"
sleep 0.5
counted=$(status)

kill -STOP "$daemon"
echo "ntfs-3g ($daemon) stopped"
# A click on the Hidden box: its check waits in the kernel for the stopped daemon.
xdotool mousemove $((left + hidden_x)) $((top + hidden_y)) click 1
await_change "$counted" || fail "the window did not paint the held walk's progress"
sleep 0.5
progress=$(status)
import -window root -crop "${client_width}x${client_height}+$left+$top" +repage "${shot%.png}-held.png"
xdotool key Escape
await_change "$progress" || fail "Esc did not give the window back"
sleep 0.5
import -window root -crop "${client_width}x${client_height}+$left+$top" +repage "${shot%.png}-stopped.png"
stopped=$(status)
echo "held check: progress shown, Esc stopped it"

# A new list on ext4, typed over the old one, is read and written while the first walk
# is still held in the kernel.
xdotool mousemove $((left + 160)) $((top + edit_y)) click 1
xdotool key ctrl+a
xdotool type --delay 5 "$ext4_list"
await_change "$stopped" || fail "the ext4 list was not read"
sleep 0.5
xdotool mousemove $((left + hidden_x)) $((top + hidden_y)) click 1
for i in $(seq 100); do
    [ "$(hidden_on "${ext4[@]}")" = 3 ] && break
    sleep 0.1
done
[ "$(hidden_on "${ext4[@]}")" = 3 ] || fail "the ext4 files were not all hidden, $(hidden_on "${ext4[@]}") of 3"
sleep 0.5
import -window root -crop "${client_width}x${client_height}+$left+$top" +repage "$shot"
[ "$(awk '/^State:/ {print $2}' "/proc/$daemon/status")" = T ] || fail "ntfs-3g was not stopped throughout"
echo "while ntfs-3g was stopped: the ext4 list read, and Hidden set on all three"

kill -CONT "$daemon"
echo "ntfs-3g let go"
kill -0 "$app" || fail "the program died"
echo "PASS"
