#!/usr/bin/env bash
# NTFS through ntfs-3g (FUSE) on a loop device holding an image made by mkntfs.
# The other side of the cross-check is ntfs-3g's own CPU-order attribute
# (system.ntfs_attrib, written with setfattr) before our code runs, and ntfsinfo
# reading $STANDARD_INFORMATION straight from the unmounted image after.
# The store cases run on a second mount with ntfs-3g's "permissions" option, where
# ownership is enforced (without it every user may change every file).
# First, one process reads a file on ext4 on the loop device, which is then made
# NTFS and mounted with ntfs-3g: fuseblk reports the loop device's own number, so only
# the mount tells the two apart, and a Hidden set there must reach the NTFS attribute.
# Usage: ntfs3g.sh STATE_DIR PROBE CASES [SUITE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 probe=$2 cases=$3 suite=${4:-}

need_probe "$probe"
need_root "mounting a loop device"
need_tool mkntfs ntfs-3g ntfsinfo losetup setfattr getfattr mkfs.ext4
[ -c /dev/fuse ] || skip "no /dev/fuse (FUSE) on this machine"
grep -qw fuseblk /proc/filesystems || modprobe fuse 2>/dev/null || true
grep -qw fuseblk /proc/filesystems || skip "this kernel has no FUSE block file systems (fuseblk)"

fresh_state "$state"
mkdir -p "$state/mnt"
image="$state/ntfs.img"
mnt="$state/mnt"
truncate -s 32M "$image"
device=$(losetup --find --show "$image" 2>"$state/losetup.log") || skip "no free loop device ($(cat "$state/losetup.log"))"
at_exit 'losetup -d "$device"'
at_exit 'mountpoint -q "$mnt" && umount "$mnt"'

mkfs.ext4 -q -F "$device" >"$state/mkfs.log" 2>&1 || fail "mkfs.ext4 failed"
mount -t ext4 "$device" "$mnt" || fail "could not mount $device as ext4"
echo morvane >"$mnt/swapped"
ext4_device=$(stat -c %d "$mnt/swapped")
remount="umount '$mnt' && mkntfs --quick --force --quiet '$device' >>'$state/mkntfs.log' 2>&1 &&
    ntfs-3g '$device' '$mnt' && echo morvane >'$mnt/swapped'"
"$probe" then "$mnt/swapped" "$remount" 0x2 >"$state/remount.log" 2>&1 || { cat "$state/remount.log"; fail "the read, the remount or the change failed"; }
[ "$(stat -f -c %T "$mnt")" = fuseblk ] || fail "the remount did not leave ntfs-3g on $mnt"
[ "$(stat -c %d "$mnt/swapped")" = "$ext4_device" ] || echo "note: ntfs-3g reports another device number than ext4 here"
ntfs_word=$(getfattr --absolute-names -e hex -n system.ntfs_attrib_be "$mnt/swapped" 2>/dev/null | sed -n 's/^system.ntfs_attrib_be=//p')
[ "$ntfs_word" = 0x00000022 ] || { cat "$state/remount.log"; fail "after the remount Hidden did not reach the NTFS attribute (it reads $ntfs_word)"; }
getfattr --absolute-names -n user.DOSATTRIB "$mnt/swapped" >/dev/null 2>&1 && fail "the remounted file was given a user.DOSATTRIB stream"
echo "remount: $(tr '\n' ' ' <"$state/remount.log")NTFS word $ntfs_word, no user.DOSATTRIB"
umount "$mnt"

mkntfs --quick --force --quiet --label morvane "$device" >"$state/mkntfs.log" 2>&1 || fail "mkntfs failed"
ntfs-3g "$device" "$mnt" || fail "ntfs-3g could not mount $device"
echo "mounted $device on $mnt as $(stat -f -c %T "$mnt")"

cross_against ntfs "$mnt" "$device"

cross_prepare "$state/plan"
sh "$here/ours.sh" "$probe" "$mnt" "$state/plan" >"$state/ours.log"
run_tests platform_tests "$suite" "$state/platform_tests.log" MORVANE_STORE_DIR="$mnt"
umount "$mnt"
cross_verify "$state/ours.log"

ntfs-3g -o permissions "$device" "$mnt" || fail "ntfs-3g could not mount $device with permissions"
mkdir -p "$mnt/cases"
readonly_view "$mnt/cases" "$state/readonly"
run_tests store_cases "$cases" "$state/store_cases.log" MORVANE_STORE_DIR="$mnt/cases" \
    MORVANE_READONLY_VIEW="$state/readonly"
finish
