"""Verdicts of the test scripts: every check prints one line and a failed one goes on,
so one run shows every disagreement; the last line sums them up."""

failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"), flush=True)
    if not ok:
        failures.append(name)


def finish(passed):
    """Prints the count of failed checks, or `passed` when none failed; the exit status."""
    print(f"{len(failures)} failed" if failures else passed)
    return 1 if failures else 0
