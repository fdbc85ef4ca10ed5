# Verdicts of the integration scripts: skips, failures, checks that go on after a
# failure, and the one reading of a gtest program's output, whether it ran on the
# host or in the guest. Its state: the count of failed checks.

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

# The verdict of one gtest program from its output in LOG and its exit STATUS
# (empty: it never reported one): its counts when it passed, its failures when not;
# either way the tests it skipped and the notes it left. WHERE goes into the
# messages ("", " in the guest").
gtest_verdict() {
    local label=$1 log=$2 status=$3 where=$4
    if [ "$status" = 0 ]; then
        echo "$label$where: $(grep -a -E '^\[  (PASSED|SKIPPED) +\] [0-9]' "$log" | tr '\n' ' ')"
    else
        grep -a -B20 -E '^\[  FAILED  \] [A-Z]' "$log" | head -150
        check_failed "$label failed$where (exit ${status:-none}, $log)"
    fi
    grep -a -E '^\[  SKIPPED \] [A-Z]|^\[   NOTE' "$log" | grep -v ' ms)$' || true
}

# Runs one gtest program on the host; the environment words (NAME=VALUE) tell it
# where. An empty PROGRAM means it was not built, which fails the test.
run_tests() {
    local label=$1 program=$2 log=$3 status=0
    shift 3
    if [ -z "$program" ]; then
        check_failed "$label is not built"
        return
    fi
    env "$@" "$program" --gtest_color=no >"$log" 2>&1 || status=$?
    gtest_verdict "$label" "$log" "$status" ""
}
