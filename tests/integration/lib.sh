# Shared helpers of the integration scripts: verdicts, tool checks, the probe
# (our own file calls from the command line) and a private loopback smbd.

# CTest reads exit 77 as a skip (SKIP_RETURN_CODE); the message says what is missing.
skip() {
    echo "SKIP: $*"
    exit 77
}
fail() {
    echo "FAIL: $*"
    exit 1
}
failures=0
# Records a failed check and goes on, so one run shows every disagreement.
check_failed() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed"
        exit 1
    fi
    echo "all checks passed"
}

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

# Our file calls, through the probe program ($probe must be set).
need_probe() {
    [ -x "$1" ] || fail "the probe $1 is not built"
}

# The DOS bits the tool changes, by the letter SMB clients show them with.
declare -A bit_of_letter=([R]=0x01 [H]=0x02 [S]=0x04 [A]=0x20)
attribute_letters=(R H S A)

# Turns an attribute word into smbclient's letters, in its order (for messages).
letters_of() {
    local word=$(($1)) out="" letter
    for letter in R H S A; do
        (( word & bit_of_letter[$letter] )) && out+=$letter
    done
    echo "${out:-none}"
}

free_port() {
    # A high port nothing listens on; each test picks from its own spread.
    local port tries
    for tries in $(seq 1 50); do
        port=$((20000 + (RANDOM * 7 + $$) % 40000))
        (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || {
            echo "$port"
            return 0
        }
    done
    return 1
}

# Starts Debian's smbd on 127.0.0.1 with the default share settings over
# SHARE_DIR, its config, state and logs under STATE_DIR. One user, root, with a
# password drawn afresh for each server, since any local user can reach the port
# while it runs; smbclient reads it from an authentication file only root may
# read, never from its command line. Sets smb_port and smb_pid; stop_smbd ends it.
smb_user=root
start_smbd() {
    local share=$1 state=$2 try
    need_tool smbd smbpasswd
    mkdir -p "$state"/{private,lock,state,cache,pid,log}
    chmod 700 "$state/private"
    smb_password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    smb_auth="$state/private/auth"
    (umask 077 && printf 'username = %s\npassword = %s\n' "$smb_user" "$smb_password" >"$smb_auth")
    for try in 1 2 3; do
        smb_port=$(free_port) || fail "no free port on 127.0.0.1"
        cat >"$state/smb.conf" <<EOF
[global]
    server role = standalone server
    smb ports = $smb_port
    interfaces = 127.0.0.1
    bind interfaces only = yes
    disable netbios = yes
    private dir = $state/private
    lock directory = $state/lock
    state directory = $state/state
    cache directory = $state/cache
    pid directory = $state/pid
    ncalrpc dir = $state/state/ncalrpc
    log file = $state/log/smbd.log
    passdb backend = tdbsam:$state/private/passdb.tdb
    load printers = no
    printcap name = /dev/null
    disable spoolss = yes
[share]
    path = $share
    read only = no
EOF
        printf '%s\n%s\n' "$smb_password" "$smb_password" |
            smbpasswd -c "$state/smb.conf" -s -a "$smb_user" >/dev/null
        # In a session of its own: smbd ends its whole process group when it stops.
        setsid smbd --foreground --no-process-group -s "$state/smb.conf" >"$state/log/stdout.log" 2>&1 &
        smb_pid=$!
        at_exit stop_smbd
        local wait
        for wait in $(seq 1 100); do
            kill -0 "$smb_pid" 2>/dev/null || break
            if (exec 3<>"/dev/tcp/127.0.0.1/$smb_port") 2>/dev/null; then
                return 0
            fi
            sleep 0.1
        done
        stop_smbd
    done
    fail "smbd did not start (see $state/log)"
}
stop_smbd() {
    if [ -n "${smb_pid:-}" ]; then
        kill -TERM -- "-$smb_pid" 2>/dev/null || true
        wait "$smb_pid" 2>/dev/null || true
        smb_pid=
    fi
}

# Runs smbclient commands against the share.
smb() {
    smbclient "//127.0.0.1/share" -p "$smb_port" -A "$smb_auth" -c "$1" 2>&1
}
# The attribute word smbclient's allinfo shows for a path in the share.
smb_attributes() {
    smb "allinfo \"$1\"" | sed -n 's/^attributes: .*(\([0-9a-fA-F]*\))$/0x\1/p'
}
smb_create_time() {
    smb "allinfo \"$1\"" | sed -n 's/^create_time:[[:space:]]*//p'
}

# The word of a set of letters ("RS" -> 0x05).
word_of() {
    local letters=$1 word=0 i
    for ((i = 0; i < ${#letters}; i++)); do
        word=$((word | bit_of_letter[${letters:i:1}]))
    done
    printf '0x%02x\n' "$word"
}
# "RHSA" without one letter.
all_but() { local all=RHSA; echo "${all/$1/}"; }

# The cross-check table, both directions, for files (F) and folders (D) and each bit L:
#   <K>S<L>  the other program sets exactly L;               ours must read L
#   <K>C<L>  the other program sets all four, then clears L; ours must read the other three
#   <K>W<L>  ours sets exactly L;                            the other program must read L
#   <K>X<L>  the other program sets all four, ours clears L; the other program must read the rest
#   <K>Z     the other program sets all four, ours clears them all; the other program must read none
# The script defines other_create KIND NAME (KIND file|dir), other_set NAME LETTERS and
# other_get NAME (prints the word the other program sees). cross_prepare writes the plan
# for ours.sh; cross_verify compares its output and what the other program sees now.
cross_prepare() {
    local plan=$1 kind letter name type
    : >"$plan"
    for kind in F D; do
        [ $kind = F ] && type=file || type=dir
        for letter in "${attribute_letters[@]}"; do
            for name in "${kind}S$letter" "${kind}C$letter" "${kind}W$letter" "${kind}X$letter"; do
                other_create $type "$name"
            done
            other_set "${kind}S$letter" "$letter"
            other_set "${kind}C$letter" RHSA
            other_set "${kind}C$letter" "$(all_but "$letter")"
            other_set "${kind}W$letter" ""
            other_set "${kind}X$letter" RHSA
            echo "read ${kind}S$letter" >>"$plan"
            echo "read ${kind}C$letter" >>"$plan"
            echo "apply ${kind}W$letter $(word_of "$letter")" >>"$plan"
            echo "apply ${kind}X$letter $(word_of "$(all_but "$letter")")" >>"$plan"
        done
        other_create $type "${kind}Z"
        other_set "${kind}Z" RHSA
        echo "apply ${kind}Z 0" >>"$plan"
    done
}
# Compares one word with the letters expected and, for ours, the directory bit.
expect_word() {
    local who=$1 name=$2 word=$3 letters=$4 kind=${2:0:1}
    if ! [[ $word =~ ^(0x)?[0-9a-fA-F]+$ ]]; then
        check_failed "$name: $who could not read the attributes ($word)"
        return
    fi
    local want got
    want=$(( $(word_of "$letters") ))
    got=$(( word & 0x27 ))
    if [ "$got" -ne "$want" ]; then
        check_failed "$name: $who reads $(letters_of $got), expected $(letters_of $want) (word $word)"
    fi
    if [ "$who" = ours ]; then
        local directory=$(( word & 0x10 ))
        if [ $kind = D ] && [ $directory -eq 0 ]; then check_failed "$name: ours reads a folder without DIRECTORY ($word)"; fi
        if [ $kind = F ] && [ $directory -ne 0 ]; then check_failed "$name: ours reads a file as a folder ($word)"; fi
    fi
}
cross_verify() {
    local results=$1 kind letter line name word
    for kind in F D; do
        for letter in "${attribute_letters[@]}"; do
            line=$(grep -a "^READ ${kind}S$letter " "$results" | tr -d '\r' || true)
            expect_word ours "${kind}S$letter" "${line##* }" "$letter"
            line=$(grep -a "^READ ${kind}C$letter " "$results" | tr -d '\r' || true)
            expect_word ours "${kind}C$letter" "${line##* }" "$(all_but "$letter")"
            for name in "${kind}W$letter" "${kind}X$letter"; do
                grep -aq "^APPLY $name ok" "$results" || check_failed "$name: ours could not set the attributes"
            done
            expect_word "$other_name" "${kind}W$letter" "$(other_get "${kind}W$letter")" "$letter"
            expect_word "$other_name" "${kind}X$letter" "$(other_get "${kind}X$letter")" "$(all_but "$letter")"
        done
        grep -aq "^APPLY ${kind}Z ok" "$results" || check_failed "${kind}Z: ours could not clear the attributes"
        expect_word "$other_name" "${kind}Z" "$(other_get "${kind}Z")" ""
    done
}

# Runs one gtest program on the host; the environment words (NAME=VALUE) tell it
# where. An empty PROGRAM means it was not built, which fails the test.
run_tests() {
    local label=$1 program=$2 log=$3
    shift 3
    if [ -z "$program" ]; then
        check_failed "$label is not built"
        return
    fi
    if env "$@" "$program" --gtest_color=no >"$log" 2>&1; then
        echo "$label: $(grep -a -E '^\[  (PASSED|SKIPPED) +\] [0-9]' "$log" | tr '\n' ' ')"
        grep -a -E '^\[  SKIPPED \] [A-Z]|^\[   NOTE' "$log" | grep -v ' ms)$' || true
    else
        grep -a -B20 -E '^\[  FAILED  \] [A-Z]' "$log" | head -150
        check_failed "$label failed ($log)"
    fi
}
# A read-only bind mount of DIR at VIEW, for the failed-write cases.
readonly_view() {
    local dir=$1 view=$2
    mkdir -p "$view"
    mount --bind "$dir" "$view" && mount -o remount,bind,ro "$view" || fail "cannot make a read-only view of $dir"
    at_exit "umount '$view'"
}

# The guest's lines that run the file-call tests (STORE/suite) and the store cases
# (STORE/cases, its read-only view at VIEW, PLAIN for entries of user 65534, both
# optional) and report each program's exit status and counts on the console.
write_guest_tests() {
    local suite=$1 cases=$2 store=$3 view=${4:-} plain=${5:-}
    echo "mkdir -p $store/suite $store/cases"
    [ -z "$view" ] || echo "mkdir -p $view && mount -o bind $store/cases $view && mount -o remount,bind,ro $view"
    guest_program platform_tests "$suite" "MORVANE_STORE_DIR=$store/suite"
    guest_program store_cases "$cases" "MORVANE_STORE_DIR=$store/cases" \
        ${view:+MORVANE_READONLY_VIEW=$view} ${plain:+MORVANE_PLAIN_DIR=$plain}
    [ -z "$view" ] || echo "umount $view"
}
guest_program() {
    local label=$1 program=$2
    shift 2
    [ -n "$program" ] || return 0
    echo "env $* /bin/$(basename "$program") --gtest_color=no >/tmp/$label.log 2>&1"
    echo "status=\$?"
    echo "cat /tmp/$label.log"
    echo "echo \"TESTS-SUMMARY $label \$(grep -E '^\\[  (PASSED|SKIPPED|FAILED) +\\] [0-9]' /tmp/$label.log | tr '\\n' ' ')\""
    echo "echo \"TESTS-EXIT $label \$status\""
}
# The verdicts of the programs the guest ran (its console holds their output).
check_guest_tests() {
    local console=$1 label program status
    shift
    while [ $# -gt 0 ]; do
        label=$1 program=$2
        shift 2
        if [ -z "$program" ]; then
            check_failed "$label is not built"
            continue
        fi
        status=$(sed -n "s/^TESTS-EXIT $label \([0-9]*\)\$/\1/p" "$console" | tail -1)
        if [ "$status" = 0 ]; then
            echo "$label in the guest: $(sed -n "s/^TESTS-SUMMARY $label //p" "$console")"
        else
            grep -a -B20 -E '^\[  FAILED  \] [A-Z]' "$console" | head -150
            check_failed "$label failed in the guest (exit ${status:-none})"
        fi
    done
    grep -a -E '^\[  SKIPPED \] [A-Z]|^\[   NOTE' "$console" | grep -v ' ms)$' || true
}

# Serves STATE/share with smbd and makes smbclient the other side of the
# cross-check. Sets share and blank (the file smbclient puts for a new entry).
serve_share_as_other() {
    local state=$1
    share="$state/share"
    mkdir -p "$share" "$state/run"
    blank="$state/blank.txt"
    echo morvane >"$blank"
    echo "share on $(stat -f -c %T "$share")"
    start_smbd "$share" "$state/run"
    echo "smbd on 127.0.0.1:$smb_port"
    other_name=smbclient
    other_create() { smb_create "$@"; }
    other_set() { smb_set "$@"; }
    other_get() { smb_get "$@"; }
}

# The Samba side of the cross-check: smbclient's setmode, and its ls letters.
smb_batch=""
smb_create() {
    if [ "$1" = dir ]; then smb_batch+="mkdir $2; "; else smb_batch+="put $blank $2; "; fi
}
smb_set() {
    smb_batch+="setmode $1 -rhsa; "
    [ -n "$2" ] && smb_batch+="setmode $1 +${2,,}; "
    return 0
}
smb_flush() {
    [ -n "$smb_batch" ] || return 0
    local out
    out=$(smb "$smb_batch")
    smb_batch=""
    if grep -q 'NT_STATUS_' <<<"$out"; then
        echo "$out"
        fail "smbclient refused a change"
    fi
}
smb_listing=""
smb_list() { smb_listing=$(smb "ls"); }
# The word smbclient's ls shows for NAME (letters D, A, H, S, R; N means none).
smb_get() {
    local letters
    letters=$(awk -v name="$1" '$1 == name { print $2 }' <<<"$smb_listing")
    [[ $letters =~ ^[0-9]+$ ]] && letters=N
    [ -n "$letters" ] || { echo "missing"; return; }
    letters=${letters//[DN]/}
    word_of "$letters"
}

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
    # The bound only stops a guest that hangs; a boot takes seconds.
    timeout 600 qemu-system-x86_64 -accel tcg -cpu max -smp 1 -m 512 -nodefaults -no-user-config \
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
