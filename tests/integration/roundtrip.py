#!/usr/bin/env python3
"""Ours alone, for a store no host program reads (exfat): the guest makes each entry, ours
sets its word, the guest remounts the disk, and ours must read the same word back.

Usage: roundtrip.py prepare JOB_DIR STORE    the guest's create.sh (entries under STORE),
                                             write-plan and read-plan for ours.sh
       roundtrip.py verify CONSOLE           ours' results on the guest's console
`verify` prints a "FAIL: " line for each failed check; the exit status is their count.
"""
import os
import sys

from crosscheck import Verdicts, ours_results, run_main, word_of

# One entry a row and kind, named by its kind (F a file, D a folder) and the letters ours
# sets on it ("0" for none).
KINDS = "FD"
LETTERS = ("R", "H", "S", "A", "RHSA", "")


def cases():
    return [(kind + (letters or "0"), letters) for kind in KINDS for letters in LETTERS]


def prepare(job_dir, store):
    create, write, read = [], [], []
    for name, letters in cases():
        create.append(f"mkdir {store}/{name}" if name[0] == "D" else f"echo morvane >{store}/{name}")
        write.append(f"apply {name} 0x{word_of(letters):02x}")
        read.append(f"read {name}")
    for file, lines in (("create.sh", create), ("write-plan", write), ("read-plan", read)):
        with open(os.path.join(job_dir, file), "w") as f:
            f.write("".join(line + "\n" for line in lines))
    return 0


def verify(console):
    read, applied = ours_results(console)
    verdicts = Verdicts()
    for name, letters in cases():
        if name not in applied:
            verdicts.fail(f"{name}: ours could not set the attributes")
        verdicts.expect("ours", name, read.get(name, ""), letters)
    return verdicts.failed


def main():
    step, *args = sys.argv[1:]
    return {"prepare": prepare, "verify": verify}[step](*args)


if __name__ == "__main__":
    sys.exit(run_main(main))
