# Shared helpers of the integration scripts, each concern in its own file:
# verdicts.sh (skips, failures, gtest verdicts), crosscheck.sh (the calls into the
# Python case tables: crosscheck.py, the two-way table against another program, and
# samba_cases.py and roundtrip.py), samba.sh (a private loopback smbd) and guest.sh (the
# QEMU test guest). Here: steps run at exit, a fresh state folder,
# the tools a script needs and a read-only view.

lib_dir=$(dirname "${BASH_SOURCE[0]}")
source "$lib_dir/verdicts.sh"
source "$lib_dir/crosscheck.sh"
source "$lib_dir/samba.sh"
source "$lib_dir/guest.sh"

# Steps run when the script exits, last added first (stop a server, unmount...).
cleanup_steps=()
at_exit() {
    cleanup_steps+=("$1")
    trap run_cleanup EXIT
}
run_cleanup() {
    local i
    for ((i = ${#cleanup_steps[@]} - 1; i >= 0; i--)); do
        eval "${cleanup_steps[i]}" || true
    done
    cleanup_steps=()
}

# Empties a state folder that an interrupted run may have left with mounts and
# loop devices in it.
fresh_state() {
    local dir=$1 mounted image
    if [ -d "$dir" ]; then
        awk -v dir="$dir/" 'index($2 "/", dir) == 1 { print $2 }' /proc/mounts | sort -r |
            while read -r mounted; do umount -l "$mounted" 2>/dev/null || true; done
        for image in "$dir"/*.img; do
            [ -f "$image" ] || continue
            losetup -j "$image" -O NAME -n 2>/dev/null | while read -r device; do losetup -d "$device" || true; done
        done
        rm -rf "$dir"
    fi
    mkdir -p "$dir"
}

need_tool() {
    local tool
    for tool in "$@"; do
        command -v "$tool" >/dev/null || PATH="$PATH:/usr/sbin:/sbin" command -v "$tool" >/dev/null ||
            skip "$tool is not installed"
    done
}
need_root() {
    [ "$(id -u)" -eq 0 ] || skip "$1 needs root"
}
file_is_static() {
    # A static executable has no program interpreter.
    ! LC_ALL=C readelf -l "$1" 2>/dev/null | grep -q 'Requesting program interpreter'
}

# Fails unless PROBE, the program our file calls are reached through, is built.
need_probe() {
    [ -x "$1" ] || fail "the probe $1 is not built"
}

# A read-only bind mount of DIR at VIEW, for the failed-write cases.
readonly_view() {
    local dir=$1 view=$2
    mkdir -p "$view"
    mount --bind "$dir" "$view" && mount -o remount,bind,ro "$view" || fail "cannot make a read-only view of $dir"
    at_exit "umount '$view'"
}
