#!/usr/bin/env bash
# The core's benchmark on a CIFS mount: the test guest (guest.sh) mounts the host's
# loopback smbd, as guest_cifs.sh does, and runs core_bench with its files on the share,
# so that the refresh spread over threads is timed against the guest's own one-thread
# floor over SMB. A benchmark, not a test: run by hand, as root, from a default build:
#   bash tests/integration/guest_cifs_bench.sh STATE_DIR CACHE_DIR CORE_BENCH CPUS [BENCH_ARGS...]
# CACHE_DIR is a guest cache of its own (the kernel is taken from the test cache beside
# it, `guest`, when that has one). The benchmark is dynamically linked: it goes into the
# guest with the libraries ldd names. CPUS is the guest's processor count, from which
# the file calls size their pool. MORVANE_CIFS_OPTIONS adds mount options, e.g.
# ",actimeo=0", so that no stat or attribute is answered from the client's cache.
# The guest runs under TCG, where a call costs milliseconds: give a long run more time
# with MORVANE_GUEST_TIMEOUT (seconds, 600 unless set).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 cache=$2 bench=$3 cpus=$4
shift 4

need_root "smbd with a private user database"
need_tool smbd smbclient smbpasswd ldd
need_guest_tools
[ -x "$bench" ] || fail "$bench is not built"

tests_cache="$(dirname "$cache")/guest"
mkdir -p "$cache"
if [ ! -f "$cache/kernel/.done" ] && [ -f "$tests_cache/kernel/.done" ]; then
    cp "$tests_cache/kernel-package" "$cache/"
    ln -sfn "$tests_cache/kernel" "$cache/kernel"
fi
bash "$here/guest_prepare.sh" "$cache"

bench_args=$(printf '%q ' "$@") # each argument one word again in the guest's shell
fresh_state "$state"
mkdir -p "$state/job/bin"
serve_share_as_other "$state"
cp "$bench" "$state/job/bin/core_bench"
ldd "$bench" | awk '$2 == "=>" && $3 ~ /^\// {print $3} $1 ~ /^\// {print $1}' | while read -r library; do
    mkdir -p "$state/job$(dirname "$library")"
    cp -L "$library" "$state/job$library"
done
cat >"$state/job/job.sh" <<JOB
$(guest_network_job)
$(guest_mount_share_job /mnt/store "${MORVANE_CIFS_OPTIONS:-}")
echo "guest: cifs mounted, \$(grep -c ^processor /proc/cpuinfo) processors"
echo BENCH-BEGIN
TMPDIR=/mnt/store /bin/core_bench --benchmark_color=false $bench_args 2>&1
status=\$?
echo BENCH-END \$status
umount /mnt/store || exit 91
exit \$status
JOB
# guest_boot asks for one processor; the later -smp here is the one QEMU keeps.
guest_boot "$cache" "$state" "$state/job" \
    -netdev user,id=net0,ipv6=off -device virtio-net-pci,netdev=net0 -smp "$cpus"
grep -a '^guest: ' "$state/console.txt"
sed -n '/^BENCH-BEGIN$/,/^BENCH-END/p' "$state/console.txt"
stop_smbd
