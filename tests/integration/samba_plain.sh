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
serve_share_as_other "$state" "$plain_user"
# The plain user walks to the share and makes its own entries there.
chmod 0755 "$(dirname "$state")" "$state"
chmod 0777 "$share"

# The cases, their table and their verdicts: samba_cases.py.
run_cases samba_cases.py plain "$share" "$probe" "$smb_port" "$smb_auth" "$smb_plain_auth" "$blank" "$plain_user"
stop_smbd
finish
