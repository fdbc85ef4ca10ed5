# The test guest: Debian's kernel under QEMU with our static programs in its
# initramfs, the job it runs, and the programs' verdicts read from its console.

# Boots the test guest: Debian's kernel and the initramfs from guest_prepare.sh in
# CACHE, plus a second archive holding JOB_DIR's files (job.sh runs them), under
# TCG. The guest's serial console goes to STATE/console.log (STATE/console.txt
# without carriage returns); the test fails unless the job reported exit status 0.
# Further arguments go to QEMU (drives, network).
guest_boot() {
    local cache=$1 state=$2 job_dir=$3
    shift 3
    (cd "$job_dir" && find . -print0 | cpio --null -o -H newc --quiet) | gzip -1 >"$state/job.gz"
    cat "$cache/initramfs.gz" "$state/job.gz" >"$state/initrd.gz"
    # The bound only stops a guest that hangs; a boot takes seconds. A benchmark in the
    # guest may ask for longer with MORVANE_GUEST_TIMEOUT (seconds).
    timeout "${MORVANE_GUEST_TIMEOUT:-600}" qemu-system-x86_64 -accel tcg -cpu max -smp 1 -m 512 -nodefaults -no-user-config \
        -display none -no-reboot -serial "file:$state/console.log" \
        -kernel "$cache/vmlinuz" -initrd "$state/initrd.gz" \
        -append "console=ttyS0 quiet loglevel=3 panic=-1" "$@" >"$state/qemu.log" 2>&1 ||
        { cat "$state/qemu.log"; check_failed "qemu-system-x86_64 failed"; }
    tr -d '\r' <"$state/console.log" >"$state/console.txt"
    local status
    status=$(sed -n 's/^MORVANE-JOB-EXIT \([0-9]*\)$/\1/p' "$state/console.txt" | tail -1)
    [ "$status" = 0 ] || { tail -40 "$state/console.txt"; fail "the guest job ended with '${status:-no report}'"; }
}
need_guest_tools() {
    need_tool qemu-system-x86_64 cpio gzip timeout
}
# Checks what every guest test needs, then builds (or reuses) in CACHE the guest
# holding PROBE, CASES and, when built, SUITE.
prepare_guest() {
    local cache=$1 probe=$2 cases=$3 suite=$4
    need_probe "$probe"
    need_guest_tools
    local programs=("$probe" "$cases")
    [ -n "$suite" ] && programs+=("$suite")
    bash "$(dirname "${BASH_SOURCE[0]}")/guest_prepare.sh" "$cache" "${programs[@]}"
}

# The guest's lines that run the file-call tests (STORE/suite) and the store cases
# (STORE/cases, its read-only view at VIEW, PLAIN for entries of user 65534, QUIET
# for root's entries on a vfat mount with quiet, all optional) and put each
# program's output on the console between TESTS-BEGIN and TESTS-END lines, the last
# with its exit status.
write_guest_tests() {
    local suite=$1 cases=$2 store=$3 view=${4:-} plain=${5:-} quiet=${6:-}
    echo "mkdir -p $store/suite $store/cases"
    [ -z "$view" ] || echo "mkdir -p $view && mount -o bind $store/cases $view && mount -o remount,bind,ro $view"
    guest_program platform_tests "$suite" "MORVANE_STORE_DIR=$store/suite"
    guest_program store_cases "$cases" "MORVANE_STORE_DIR=$store/cases" \
        ${view:+MORVANE_READONLY_VIEW=$view} ${plain:+MORVANE_PLAIN_DIR=$plain} ${quiet:+MORVANE_QUIET_DIR=$quiet}
    [ -z "$view" ] || echo "umount $view"
}
guest_program() {
    local label=$1 program=$2
    shift 2
    [ -n "$program" ] || return 0
    echo "env $* /bin/$(basename "$program") --gtest_color=no >/tmp/$label.log 2>&1"
    echo "status=\$?"
    echo "echo TESTS-BEGIN $label"
    echo "cat /tmp/$label.log"
    echo "echo TESTS-END $label \$status"
}
# The verdicts of the programs the guest ran, each read from its part of the guest's
# CONSOLE (kept beside it as LABEL.log); then LABEL PROGRAM pairs.
check_guest_tests() {
    local console=$1 label program status log
    shift
    while [ $# -gt 0 ]; do
        label=$1 program=$2
        shift 2
        if [ -z "$program" ]; then
            check_failed "$label is not built"
            continue
        fi
        log="$(dirname "$console")/$label.log"
        sed -n "/^TESTS-BEGIN $label\$/,/^TESTS-END $label /p" "$console" >"$log"
        status=$(sed -n "s/^TESTS-END $label \([0-9]*\)\$/\1/p" "$log" | tail -1)
        gtest_verdict "$label" "$log" "$status" " in the guest"
    done
}

# The job's lines that bring up the guest's network, QEMU's user network as guest_boot's
# callers give it (-netdev user): the host is 10.0.2.2 from inside.
guest_network_job() {
    printf '%s\n' "ip link set lo up" "ip link set eth0 up" "ip addr add 10.0.2.15/24 dev eth0"
}
# The job's lines that mount the host's share (serve_share_as_other) at MOUNT with the
# kernel's cifs client; OPTIONS, starting with a comma, are added to the mount's.
guest_mount_share_job() {
    local mount=$1 options=${2:-}
    echo "mkdir -p $mount"
    echo "mount -t cifs //10.0.2.2/share $mount \\"
    echo "    -o ip=10.0.2.2,port=$smb_port,username=$smb_user,password=$smb_password,vers=3.1.1$options || exit 90"
}
