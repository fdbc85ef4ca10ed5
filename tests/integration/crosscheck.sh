# The calls the scripts make into the Python case tables beside them: crosscheck.py (the
# cross-check against another program), samba_cases.py and roundtrip.py. Its state: the
# other side, as crosscheck.py names it with what it needs to reach the entries.

# Runs a case table, SCRIPT ARGS...: each disagreement it prints as a "FAIL: " line counts
# as a failed check (its exit status is their count); a status past 125 means a step the
# cases stand on failed, and the test ends there.
run_cases() {
    local failed=0
    python3 "$lib_dir/$1" "${@:2}" || failed=$?
    [ "$failed" -le 125 ] || exit 1
    failures=$((failures + failed))
}

# cross_against SIDE ARGS...: smb PORT AUTH BLANK, ntfs MOUNT DEVICE or mtools IMAGE BLANK.
cross_side=()
cross_against() {
    cross_side=("$@")
}
# The other side makes and sets the table's entries; the plan for ours.sh goes to PLAN.
cross_prepare() {
    python3 "$lib_dir/crosscheck.py" prepare "$1" "${cross_side[@]:?no cross_against}" || exit 1
}
# Ours' results in RESULTS against what the other side reads now.
cross_verify() {
    run_cases crosscheck.py verify "$1" "${cross_side[@]:?no cross_against}"
}
