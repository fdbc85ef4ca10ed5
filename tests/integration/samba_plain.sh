#!/usr/bin/env bash
# What a Samba client that is not root may change: Debian's smbd serves the build
# folder's file system (user.DOSATTRIB) with the default share settings to root
# and to a plain user (nobody, 65534, with a password of its own). Each case makes
# a fresh entry, lets our code write a word first where it says so, runs one
# smbclient setmode batch as root or as the plain user, and checks the answer
# Samba gave and the word our code and smbclient read afterwards.
# Usage: samba_plain.sh STATE_DIR PROBE
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 probe=$2
plain_user=nobody

need_probe "$probe"
need_root "smbd with a private user database"
need_tool smbd smbclient smbpasswd
id -u "$plain_user" >/dev/null 2>&1 || skip "no user $plain_user here"
fresh_state "$state"
share="$state/share"
mkdir -p "$share" "$state/run"
# The plain user walks to the share and makes its own entries there.
chmod 0755 "$(dirname "$state")" "$state"
chmod 0777 "$share"
blank="$state/blank.txt"
echo morvane >"$blank"
echo "share on $(stat -f -c %T "$share")"
start_smbd "$share" "$state/run" "$plain_user"
echo "smbd on 127.0.0.1:$smb_port"

# The cases, one entry each (F... a file, D... a folder):
#   MAKER   root: made on this side by root (a file 0644, a folder 0755); root666: a
#           file 0666; plain: put or made over SMB by the plain user, so its own
#   OURS    the word our code writes first, or -
#   WHO     root or plain, who runs the setmode changes CHANGES (comma-separated)
#   ANSWER  ok, or denied (NT_STATUS_ACCESS_DENIED for every change)
#   then the letters our code and smbclient must read afterwards (- for none).
cases=$(cat <<'TABLE'
# Read-only made by our code: no write bits and the blob's bit. Only root may change anything.
FroRootClearR      root    0x21 plain -r     denied RA  RA
FroRootHide        root    0x21 plain +h     denied RA  RA
FroOwnClearR       plain   0x21 plain -r     denied RA  RA
FroOwnHide         plain   0x21 plain +h     denied RA  RA
FroOwnArchive      plain   0x21 plain -a     denied RA  RA
FroOwnSystem       plain   0x21 plain +s     denied RA  RA
FroRootByRootHide  root    0x21 root  +h     ok     RHA RHA
# Samba clears the blob's bit only; the file still has no write bits, which we read as Read-only.
FroRootByRootClear root    0x21 root  -r     ok     RA  A
# Not read-only: the plain user changes every bit of what it may write, and nothing else.
FownHide           plain   -    plain +h     ok     HA  HA
FownSystem         plain   -    plain +s     ok     SA  SA
FownClearArchive   plain   -    plain -a     ok     -   -
FownReadOnly       plain   -    plain +r     ok     RA  RA
FownReadOnlyBack   plain   -    plain +r,-r  ok     A   A
FownAfterOurs      plain   0x06 plain -h,+a  ok     SA  SA
Froot666System     root666 0x22 plain +s     ok     HSA HSA
Froot666ReadOnly   root666 0x02 plain +r     ok     RH  RH
Froot644Hide       root    0x22 plain +s     denied HA  HA
DownHide           plain   -    plain +h     ok     H   H
DrootHide          root    0x12 plain -h     denied H   H
TABLE
)

letters_or_none() { [ "$1" = - ] && echo "" || echo "$1"; }

make_entry() {
    local name=$1 maker=$2 out
    if [ "$maker" = plain ]; then
        if [ "${name:0:1}" = D ]; then out=$(smb_as plain "mkdir $name"); else out=$(smb_as plain "put $blank $name"); fi
        [ "$(stat -c %u "$share/$name" 2>/dev/null)" = "$(id -u "$plain_user")" ] ||
            fail "$name: the plain user could not make its own entry ($out)"
    elif [ "${name:0:1}" = D ]; then
        mkdir -m 0755 "$share/$name"
    else
        echo morvane >"$share/$name"
        chmod "$([ "$maker" = root666 ] && echo 0666 || echo 0644)" "$share/$name"
    fi
}

while read -r name maker ours who changes answer want_ours want_smb; do
    [ -n "$name" ] && [ "${name:0:1}" != "#" ] || continue
    make_entry "$name" "$maker"
    if [ "$ours" != - ]; then
        "$probe" set "$share/$name" "$ours" || { check_failed "$name: ours could not set $ours"; continue; }
    fi
    batch=""
    for change in ${changes//,/ }; do batch+="setmode $name $change; "; done
    out=$(smb_as "$who" "$batch")
    refused=$(grep -c 'NT_STATUS_ACCESS_DENIED' <<<"$out" || true)
    other=$(grep 'NT_STATUS_' <<<"$out" | grep -v 'NT_STATUS_ACCESS_DENIED' || true)
    if [ -n "$other" ]; then
        check_failed "$name: smbclient as $who answered $other"
    elif [ "$answer" = ok ] && [ "$refused" -ne 0 ]; then
        check_failed "$name: $who was refused '$changes' (expected it allowed)"
    elif [ "$answer" = denied ] && [ "$refused" -eq 0 ]; then
        check_failed "$name: $who was allowed '$changes' (expected NT_STATUS_ACCESS_DENIED)"
    fi
    expect_word ours "$name" "$("$probe" get "$share/$name" 2>&1)" "$(letters_or_none "$want_ours")"
    expect_word smbclient "$name" "$(smb_attributes "$name")" "$(letters_or_none "$want_smb")"
done <<<"$cases"
stop_smbd
finish
