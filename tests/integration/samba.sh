# A private loopback smbd over one share, and smbclient as the other side of the
# cross-check (crosscheck.py, whose Smbclient the Samba cases use too). Its state: the
# server's port, process and credentials.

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
# read, never from its command line. Given PLAIN_USER, that user is a second one,
# with its own password and authentication file (smb_plain_auth). (A share with
# `force user = nobody` is no plain user: Samba gives its token a Unix-user SID while
# the owner of 65534's files reads as the guest account's SID, so it is refused even
# its own files.) Sets smb_port and smb_pid; stop_smbd ends it, at the latest when
# the script exits.
smb_user=root
smb_pid=
start_smbd() {
    local share=$1 state=$2 plain_user=${3:-} try wait
    need_tool smbd smbpasswd
    mkdir -p "$state"/{private,lock,state,cache,pid,log}
    chmod 700 "$state/private"
    smb_password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    smb_auth="$state/private/auth"
    (umask 077 && printf 'username = %s\npassword = %s\n' "$smb_user" "$smb_password" >"$smb_auth")
    local plain_password
    plain_password=$(head -c 24 /dev/urandom | base64 | tr -d '/+=')
    smb_plain_auth="$state/private/auth-plain"
    [ -z "$plain_user" ] ||
        (umask 077 && printf 'username = %s\npassword = %s\n' "$plain_user" "$plain_password" >"$smb_plain_auth")
    at_exit stop_smbd
    for try in 1 2 3; do
        smb_port=$(free_port) || fail "no free port on 127.0.0.1"
        cat >"$state/smb.conf" <<CONF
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
CONF
        printf '%s\n%s\n' "$smb_password" "$smb_password" |
            smbpasswd -c "$state/smb.conf" -s -a "$smb_user" >/dev/null
        [ -z "$plain_user" ] || printf '%s\n%s\n' "$plain_password" "$plain_password" |
            smbpasswd -c "$state/smb.conf" -s -a "$plain_user" >/dev/null
        # In a session of its own: smbd ends its whole process group when it stops.
        setsid smbd --foreground --no-process-group -s "$state/smb.conf" >"$state/log/stdout.log" 2>&1 &
        smb_pid=$!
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
    if [ -n "$smb_pid" ]; then
        kill -TERM -- "-$smb_pid" 2>/dev/null || true
        wait "$smb_pid" 2>/dev/null || true
        smb_pid=
    fi
}

# Serves STATE/share with smbd, to PLAIN_USER too when given, and makes smbclient the
# other side of the cross-check. Sets share and blank (the file smbclient puts for a
# new entry).
serve_share_as_other() {
    local state=$1 plain_user=${2:-}
    share="$state/share"
    mkdir -p "$share" "$state/run"
    blank="$state/blank.txt"
    echo morvane >"$blank"
    echo "share on $(stat -f -c %T "$share")"
    start_smbd "$share" "$state/run" "$plain_user"
    echo "smbd on 127.0.0.1:$smb_port"
    cross_against smb "$smb_port" "$smb_auth" "$blank"
}
