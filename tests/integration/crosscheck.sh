# The cross-check against another program (crosscheck.py holds the table and its
# verdicts); here the calls the scripts make. Its state: the other side, as
# crosscheck.py names it with what it needs to reach the entries.

# The word of a set of letters ("RS" -> 0x05), for plans written outside the table.
word_of() {
    local letters=$1 word=0 i
    declare -A bit=([R]=0x01 [H]=0x02 [S]=0x04 [A]=0x20)
    for ((i = 0; i < ${#letters}; i++)); do
        word=$((word | bit[${letters:i:1}]))
    done
    printf '0x%02x\n' "$word"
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
# Ours' results in RESULTS against what the other side reads now; each disagreement
# counts as a failed check.
cross_verify() {
    local failed=0
    python3 "$lib_dir/crosscheck.py" verify "$1" "${cross_side[@]:?no cross_against}" || failed=$?
    failures=$((failures + failed))
}
# expect_word WHO NAME WORD LETTERS: one word WHO read against the letters expected
# (and, for ours, the directory bit NAME's kind letter F or D calls for).
expect_word() {
    local failed=0
    python3 "$lib_dir/crosscheck.py" expect "$@" || failed=$?
    failures=$((failures + failed))
}
