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

# The create time lives only in Samba's blob: set one far from today over SMB,
# change a bit with our code and ask Samba again.
for kind in file dir; do
    name=created_$kind
    if [ $kind = dir ]; then make="mkdir $name"; else make="put $blank $name"; fi
    smb_change "$make; utimes $name 2001:02:03-04:05:06 -1 -1 -1"
    before=$(smb_create_time $name)
    [[ $before == *2001* ]] || fail "$name: smbclient did not set the create time ($before)"
    echo "apply $name 0x06" >"$state/plan-created"
    sh "$here/ours.sh" "$probe" "$share" "$state/plan-created" | grep -q "ok" ||
        check_failed "$name: ours could not set the attributes"
    after=$(smb_create_time $name)
    [ "$after" = "$before" ] || check_failed "$name: create time was '$before', is '$after' after our change"
    expect_word smbclient $([ $kind = dir ] && echo D || echo F)$name "$(smb_attributes $name)" \
        HS
done

# Entries a local program made have no blob, and Samba derives their word from the mode
# (no Archive on a 0644 file) where ours reads a file as Archive and a folder as Directory
# alone. Whatever ours writes, even that reading, Samba must read.
for kind in file dir; do
    name=local_$kind
    if [ $kind = dir ]; then
        mkdir -m 0755 "$share/$name"
        word=0x00
    else
        (umask 022 && echo morvane >"$share/$name")
        word=0x20
    fi
    echo "apply $name $word" >"$state/plan-local"
    sh "$here/ours.sh" "$probe" "$share" "$state/plan-local" | grep -q "ok" ||
        check_failed "$name: ours could not set the attributes"
    expect_word smbclient $([ $kind = dir ] && echo D || echo F)$name "$(smb_attributes $name)" \
        "$([ $word = 0x20 ] && echo A)"
done

run_tests platform_tests "$suite" "$state/platform_tests.log" MORVANE_STORE_DIR="$share"
mkdir -p "$share/cases"
readonly_view "$share/cases" "$state/readonly"
run_tests store_cases "$cases" "$state/store_cases.log" MORVANE_STORE_DIR="$share/cases" \
    MORVANE_READONLY_VIEW="$state/readonly"
finish
