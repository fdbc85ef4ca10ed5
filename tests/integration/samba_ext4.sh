#!/usr/bin/env bash
# ext4 (or whatever file system the build folder is on) read by Samba: our code
# writes user.DOSATTRIB, Debian's smbd with its default share settings serves the
# folder on 127.0.0.1, and smbclient must see what we wrote; smbclient's setmode
# writes, and our code must read the same. A create time Samba keeps in the blob
# must survive our change of a bit.
# Usage: samba_ext4.sh STATE_DIR PROBE CASES [SUITE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/lib.sh"
state=$1 probe=$2 cases=$3 suite=${4:-}
export TZ=UTC

need_probe "$probe"
need_root "smbd with a private user database"
need_tool smbd smbclient smbpasswd
fresh_state "$state"
serve_share_as_other "$state"

cross_prepare "$state/plan"
sh "$here/ours.sh" "$probe" "$share" "$state/plan" >"$state/ours.log"
cross_verify "$state/ours.log"

# A create time Samba keeps in the blob, and entries a local program made: samba_cases.py.
run_cases samba_cases.py ext4 "$share" "$probe" "$smb_port" "$smb_auth" "$blank"

run_tests platform_tests "$suite" "$state/platform_tests.log" MORVANE_STORE_DIR="$share"
mkdir -p "$share/cases"
readonly_view "$share/cases" "$state/readonly"
run_tests store_cases "$cases" "$state/store_cases.log" MORVANE_STORE_DIR="$share/cases" \
    MORVANE_READONLY_VIEW="$state/readonly"
finish
