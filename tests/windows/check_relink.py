#!/usr/bin/env python3
"""Links the release Morvane.exe a second time, from the same objects with the same
command, at a later second, and checks that the two files are the same bytes: nothing of
the moment or of the link's output name goes into the program.

Usage: check_relink.py NINJA BUILD_DIR EXE
BUILD_DIR is the release build's folder (a Ninja one) and EXE the program in it.
"""
import hashlib
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time


def link_command(ninja, build, target):
    """The last command Ninja runs for `target`: its link."""
    commands = subprocess.run([ninja, "-C", build, "-t", "commands", target], check=True,
                              capture_output=True, text=True).stdout.splitlines()
    return commands[-1]


def main():
    ninja, build, exe = sys.argv[1:4]
    target = os.path.relpath(exe, build)
    command = link_command(ninja, build, target)
    output = f" -o {shlex.quote(target)} "
    if command.count(output) != 1:
        print(f"FAIL no single output {output.strip()!r} in the link command: {command}")
        return 1
    # A link in the same second as the first could hide a time stamp.
    first = os.stat(exe).st_mtime
    while int(time.time()) <= int(first):
        time.sleep(0.2)
    with tempfile.TemporaryDirectory() as tmp:
        again = os.path.join(tmp, "again.exe")
        command = command.replace(output, f" -o {shlex.quote(again)} ")
        # The import library CMake asks for beside the program is not this test's to overwrite.
        command = re.sub(r"-Wl,--out-implib,\S+", "-Wl,--out-implib," + shlex.quote(os.path.join(tmp, "again.a")),
                         command)
        subprocess.run(["/bin/sh", "-c", command], cwd=build, check=True)
        a, b = open(exe, "rb").read(), open(again, "rb").read()
    if a != b:
        differ = next(i for i in range(min(len(a), len(b))) if a[i] != b[i]) if len(a) == len(b) else None
        print(f"FAIL the second link differs: {len(a)} and {len(b)} bytes, first difference at "
              f"{differ if differ is not None else 'the length'}")
        return 1
    print(f"ok   both links give the same {len(a)} bytes (sha256 {hashlib.sha256(a).hexdigest()[:16]})")
    return 0


if __name__ == "__main__":
    sys.exit(main())
