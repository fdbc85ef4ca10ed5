#!/usr/bin/env bash
# exfat, on an image from mkfs.exfat attached to the test guest as a virtio disk.
# exfat keeps the same DOS attributes as vfat, but only newer kernels answer the
# FAT attribute ioctls on it; on a guest kernel without them this test skips and
# says so. Where they exist, our code sets each bit there, the guest remounts the
# disk and our code must read the same, and the file-call tests run on it.
# Usage: guest_exfat.sh STATE_DIR CACHE_DIR PROBE_STATIC CASES_STATIC [SUITE_STATIC]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 cache=$2 probe=$3 cases=$4 suite=${5:-}

need_tool mkfs.exfat
prepare_guest "$cache" "$probe" "$cases" "$suite"

fresh_state "$state"
mkdir -p "$state/job"
image="$state/exfat.img"
truncate -s 32M "$image"
mkfs.exfat -L MORVANE "$image" >/dev/null

# Our own writes, then after a remount our own reads: no host tool reads exfat
# attributes, so the remount is what shows they reached the disk.
python3 "$here/roundtrip.py" prepare "$state/job" /mnt/store || exit 1
cp "$here/ours.sh" "$state/job/ours.sh"
write_guest_tests "$suite" "$cases" /mnt/store /mnt/readonly >"$state/job/tests.sh"
probe_in_guest=/bin/$(basename "$probe")
cat >"$state/job/job.sh" <<EOF
mkdir -p /mnt/store
mount -t exfat /dev/vda /mnt/store || exit 90
echo "guest: exfat mounted"
echo morvane >/mnt/store/ioctl-check
if ! answer=\$($probe_in_guest fat-ioctl /mnt/store/ioctl-check); then
    echo "EXFAT-NO-IOCTL \$answer"
    umount /mnt/store
    exit 0
fi
sh /create.sh
sh /ours.sh $probe_in_guest /mnt/store /write-plan
umount /mnt/store || exit 91
mount -t exfat /dev/vda /mnt/store || exit 92
sh /ours.sh $probe_in_guest /mnt/store /read-plan
sh /tests.sh
umount /mnt/store || exit 91
EOF
guest_boot "$cache" "$state" "$state/job" \
    -drive "file=$image,format=raw,if=virtio,cache=unsafe"
kernel=$(sed -n 's/^guest: kernel //p' "$state/console.txt")
missing=$(sed -n 's/^EXFAT-NO-IOCTL //p' "$state/console.txt")
[ -z "$missing" ] || skip "guest kernel $kernel has no FAT attribute ioctls on exfat ($missing)"
echo "guest: kernel $kernel"

run_cases roundtrip.py verify "$state/console.txt"
check_guest_tests "$state/console.txt" platform_tests "$suite" store_cases "$cases"
finish
