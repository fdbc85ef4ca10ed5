# The cross-check: the other program and ours each set and clear every bit on files
# and folders, and each must read what the other wrote. Its state: which program is
# the other side.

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
# The other side is named by cross_against PREFIX NAME: the script defines
# PREFIX_create KIND NAME (KIND file|dir), PREFIX_set NAME LETTERS and PREFIX_get NAME
# (prints the word the other program sees), and NAME goes into the messages.
# cross_prepare writes the plan for ours.sh; cross_verify compares its output and what
# the other program sees now.
cross_side=
cross_side_name=
cross_against() {
    cross_side=$1 cross_side_name=$2
}
other_create() { "${cross_side:?no cross_against}_create" "$@"; }
other_set() { "${cross_side:?no cross_against}_set" "$@"; }
other_get() { "${cross_side:?no cross_against}_get" "$@"; }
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
            expect_word "$cross_side_name" "${kind}W$letter" "$(other_get "${kind}W$letter")" "$letter"
            expect_word "$cross_side_name" "${kind}X$letter" "$(other_get "${kind}X$letter")" "$(all_but "$letter")"
        done
        grep -aq "^APPLY ${kind}Z ok" "$results" || check_failed "${kind}Z: ours could not clear the attributes"
        expect_word "$cross_side_name" "${kind}Z" "$(other_get "${kind}Z")" ""
    done
}
