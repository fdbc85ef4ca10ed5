#!/usr/bin/env bash
# A CIFS mount: the host runs Debian's smbd on 127.0.0.1 with the default share
# settings; the test guest mounts the share with its kernel's cifs client through
# QEMU's user network (in-process: the guest's connection to the host alias
# 10.0.2.2 becomes one to 127.0.0.1 here; no tap, bridge or real address), and our
# code reads and writes user.cifs.dosattrib there and runs the file-call tests.
# smbclient on the host sets the attributes before the boot and reads them after.
# Usage: guest_cifs.sh STATE_DIR CACHE_DIR PROBE_STATIC CASES_STATIC [SUITE_STATIC]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 cache=$2 probe=$3 cases=$4 suite=${5:-}
export TZ=UTC

need_root "smbd with a private user database"
need_tool smbd smbclient smbpasswd
prepare_guest "$cache" "$probe" "$cases" "$suite"

fresh_state "$state"
mkdir -p "$state/job"
serve_share_as_other "$state"

cross_prepare "$state/job/plan"
cp "$here/ours.sh" "$state/job/ours.sh"
# The share mounted a second time as user 65534's, for the plain user's own entries.
write_guest_tests "$suite" "$cases" /mnt/store /mnt/readonly /mnt/plain/plain >"$state/job/tests.sh"
cat >"$state/job/job.sh" <<EOF
$(guest_network_job)
$(guest_mount_share_job /mnt/store)
mkdir -p /mnt/store/plain
$(guest_mount_share_job /mnt/plain ,uid=65534,forceuid,gid=65534,forcegid)
echo "guest: cifs mounted"
sh /ours.sh /bin/$(basename "$probe") /mnt/store /plan
sh /tests.sh
umount /mnt/plain || exit 91
umount /mnt/store || exit 91
EOF
guest_boot "$cache" "$state" "$state/job" \
    -netdev user,id=net0,ipv6=off -device virtio-net-pci,netdev=net0
grep -a '^guest: kernel' "$state/console.txt"
check_guest_tests "$state/console.txt" platform_tests "$suite" store_cases "$cases"
cross_verify "$state/console.txt"
stop_smbd
finish
