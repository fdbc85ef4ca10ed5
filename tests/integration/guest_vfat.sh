#!/usr/bin/env bash
# vfat, on a raw image from mkfs.vfat attached to the test guest as a virtio disk.
# Before the boot mtools writes the cross-check's files and their attributes into
# the image; the guest's kernel mounts it and our code reads and writes there
# (the FAT ioctls) and runs the file-call tests; after the guest powers off,
# mattrib reads the directory entries our code wrote.
# Usage: guest_vfat.sh STATE_DIR CACHE_DIR PROBE_STATIC CASES_STATIC [SUITE_STATIC]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 cache=$2 probe=$3 cases=$4 suite=${5:-}

need_tool mkfs.vfat mcopy mmd mattrib
prepare_guest "$cache" "$probe" "$cases" "$suite"

fresh_state "$state"
mkdir -p "$state/job"
image="$state/vfat.img"
mkfs.vfat -C -n MORVANE "$image" 32768 >/dev/null
export MTOOLS_SKIP_CHECK=1
blank="$state/blank.txt"
echo morvane >"$blank"

cross_against mtools "$image" "$blank"

cross_prepare "$state/job/plan"
cp "$here/ours.sh" "$state/job/ours.sh"
# A second image, mounted as user 65534's, for the plain user's own entries.
plain_image="$state/plain.img"
mkfs.vfat -C -n PLAIN "$plain_image" 8192 >/dev/null
# A third, root's and mounted with quiet, where a plain user's refused change of a
# file's mode answers success.
quiet_image="$state/quiet.img"
mkfs.vfat -C -n QUIET "$quiet_image" 8192 >/dev/null
write_guest_tests "$suite" "$cases" /mnt/store /mnt/readonly /mnt/plain /mnt/quiet >"$state/job/tests.sh"
cat >"$state/job/job.sh" <<EOF
mkdir -p /mnt/store
mount -t vfat /dev/vda /mnt/store || exit 90
mkdir -p /mnt/plain
mount -t vfat -o uid=65534,gid=65534 /dev/vdb /mnt/plain || exit 90
mkdir -p /mnt/quiet
mount -t vfat -o quiet /dev/vdc /mnt/quiet || exit 90
echo "guest: vfat mounted"
sh /ours.sh /bin/$(basename "$probe") /mnt/store /plan
sh /tests.sh
umount /mnt/quiet || exit 91
umount /mnt/plain || exit 91
umount /mnt/store || exit 91
EOF
guest_boot "$cache" "$state" "$state/job" \
    -drive "file=$image,format=raw,if=virtio,cache=unsafe" \
    -drive "file=$plain_image,format=raw,if=virtio,cache=unsafe" \
    -drive "file=$quiet_image,format=raw,if=virtio,cache=unsafe"
grep -a '^guest: kernel' "$state/console.txt"
check_guest_tests "$state/console.txt" platform_tests "$suite" store_cases "$cases"
cross_verify "$state/console.txt"
finish
