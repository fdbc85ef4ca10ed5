#!/usr/bin/env python3
"""The Samba cases beside the cross-check: what a plain Samba user may change, and what
Samba reads of the entries ours changed where the blob held a create time or where no
blob was yet. smbclient and our probe run as child processes; smbd, its users and the
share are the calling script's.

Usage: samba_cases.py plain SHARE PROBE PORT AUTH_FILE PLAIN_AUTH_FILE BLANK_FILE PLAIN_USER
       samba_cases.py ext4 SHARE PROBE PORT AUTH_FILE BLANK_FILE
Each prints a "FAIL: " line for each failed check; the exit status is their count, or
crosscheck.STOPPED when a step the cases stand on failed.
"""
import os
import pwd
import sys
from collections import namedtuple

from crosscheck import Ours, Smbclient, Stop, Verdicts, run_main, word_of

# The plain user's cases, one entry each (F... a file, D... a folder):
#   MAKER   root: made on this side by root (a file 0644, a folder 0755); root666: a
#           file 0666; plain: put or made over SMB by the plain user, so its own
#   OURS    the word our code writes first, or -
#   WHO     root or plain, who runs the setmode changes CHANGES (comma-separated)
#   ANSWER  ok, or denied (NT_STATUS_ACCESS_DENIED for every change)
#   then the letters our code and smbclient must read afterwards (- for none).
PLAIN_CASES = """
# Read-only made by our code: no write bits and the blob's bit. Only root may change anything.
FroRootClearR      root    0x21 plain -r     denied RA  RA
FroRootHide        root    0x21 plain +h     denied RA  RA
FroOwnClearR       plain   0x21 plain -r     denied RA  RA
FroOwnHide         plain   0x21 plain +h     denied RA  RA
FroOwnArchive      plain   0x21 plain -a     denied RA  RA
FroOwnSystem       plain   0x21 plain +s     denied RA  RA
FroRootByRootHide  root    0x21 root  +h     ok     RHA RHA
# Samba clears the blob's bit only; the file still has no write bits, which we read as Read-only.
FroRootByRootClear root    0x21 root  -r     ok     RA  A
# Not read-only: the plain user changes every bit of what it may write, and nothing else.
FownHide           plain   -    plain +h     ok     HA  HA
FownSystem         plain   -    plain +s     ok     SA  SA
FownClearArchive   plain   -    plain -a     ok     -   -
FownReadOnly       plain   -    plain +r     ok     RA  RA
FownReadOnlyBack   plain   -    plain +r,-r  ok     A   A
FownAfterOurs      plain   0x06 plain -h,+a  ok     SA  SA
Froot666System     root666 0x22 plain +s     ok     HSA HSA
Froot666ReadOnly   root666 0x02 plain +r     ok     RH  RH
Froot644Hide       root    0x22 plain +s     denied HA  HA
DownHide           plain   -    plain +h     ok     H   H
DrootHide          root    0x12 plain -h     denied H   H
"""
PlainCase = namedtuple("PlainCase", "name maker ours who changes answer want_ours want_smb")

# The create time lives only in Samba's blob: smbclient makes each entry and sets one far
# from today, ours changes a bit, and Samba must show the same time and ours' letters.
#   NAME  KIND  the letters ours sets, which smbclient must read
KEPT_TIME_CASES = """
created_file  file  HS
created_dir   dir   HS
"""
KeptTimeCase = namedtuple("KeptTimeCase", "name kind letters")
OLD_CREATE_TIME = "2001:02:03-04:05:06"

# Entries a local program made have no blob, and Samba derives their word from the mode
# (no Archive on a 0644 file) where ours reads a file as Archive and a folder as Directory
# alone. Whatever ours writes, even that reading, Samba must read.
#   NAME  KIND (made 0644 or 0755)  the letters ours writes, which smbclient must read
LOCAL_CASES = """
local_file  file  A
local_dir   dir   -
"""
LocalCase = namedtuple("LocalCase", "name kind letters")


def rows(table, row):
    """The cases of a table, one a line; '#' starts a comment."""
    return [row(*line.split()) for line in table.splitlines() if line.strip() and not line.lstrip().startswith("#")]


def letters(column):
    return "" if column == "-" else column


def word(column):
    return word_of(letters(column))


def kind_letter(kind):
    return "D" if kind == "dir" else "F"


def owner(path):
    try:
        return os.stat(path).st_uid
    except FileNotFoundError:
        return None


def make_local(path, kind, mode):
    """An entry made by a program on this side, as root, with exactly MODE."""
    if kind == "dir":
        os.mkdir(path)
    else:
        with open(path, "w") as f:
            f.write("morvane\n")
    os.chmod(path, mode)


def plain(share, probe, port, auth, plain_auth, blank, plain_user):
    ours = Ours(probe)
    as_who = {"root": Smbclient(port, auth, blank), "plain": Smbclient(port, plain_auth, blank)}
    plain_uid = pwd.getpwnam(plain_user).pw_uid
    verdicts = Verdicts()
    for case in rows(PLAIN_CASES, PlainCase):
        path = os.path.join(share, case.name)
        kind = "dir" if case.name[0] == "D" else "file"
        if case.maker == "plain":
            out = as_who["plain"].smb(f"mkdir {case.name}" if kind == "dir" else f"put {blank} {case.name}")
            if owner(path) != plain_uid:
                raise Stop(f"{case.name}: the plain user could not make its own entry ({out.rstrip()})")
        else:
            make_local(path, kind, 0o755 if kind == "dir" else 0o666 if case.maker == "root666" else 0o644)
        if case.ours != "-" and not ours.set(path, case.ours):
            verdicts.fail(f"{case.name}: ours could not set {case.ours}")
            continue
        out = as_who[case.who].smb("".join(f"setmode {case.name} {change}; " for change in case.changes.split(",")))
        answers = [line for line in out.splitlines() if "NT_STATUS_" in line]
        refused = sum("NT_STATUS_ACCESS_DENIED" in line for line in answers)
        other = "\n".join(line for line in answers if "NT_STATUS_ACCESS_DENIED" not in line)
        if other:
            verdicts.fail(f"{case.name}: smbclient as {case.who} answered {other}")
        elif case.answer == "ok" and refused:
            verdicts.fail(f"{case.name}: {case.who} was refused '{case.changes}' (expected it allowed)")
        elif case.answer == "denied" and not refused:
            verdicts.fail(f"{case.name}: {case.who} was allowed '{case.changes}' (expected NT_STATUS_ACCESS_DENIED)")
        verdicts.expect("ours", case.name, ours.get(path), letters(case.want_ours))
        verdicts.expect("smbclient", case.name, as_who["root"].allinfo(case.name, "attributes"),
                        letters(case.want_smb))
    return verdicts.failed


def ext4(share, probe, port, auth, blank):
    ours = Ours(probe)
    smb = Smbclient(port, auth, blank)
    verdicts = Verdicts()
    for case in rows(KEPT_TIME_CASES, KeptTimeCase):
        smb.create(case.kind, case.name)
        smb.batch.append(f"utimes {case.name} {OLD_CREATE_TIME} -1 -1 -1")
        smb.done()
        before = smb.allinfo(case.name, "create_time")
        if "2001" not in before:
            raise Stop(f"{case.name}: smbclient did not set the create time ({before})")
        if not ours.apply(share, case.name, word(case.letters)):
            verdicts.fail(f"{case.name}: ours could not set the attributes")
        after = smb.allinfo(case.name, "create_time")
        if after != before:
            verdicts.fail(f"{case.name}: create time was '{before}', is '{after}' after our change")
        verdicts.expect("smbclient", kind_letter(case.kind) + case.name, smb.allinfo(case.name, "attributes"),
                        letters(case.letters))
    for case in rows(LOCAL_CASES, LocalCase):
        make_local(os.path.join(share, case.name), case.kind, 0o755 if case.kind == "dir" else 0o644)
        if not ours.apply(share, case.name, word(case.letters)):
            verdicts.fail(f"{case.name}: ours could not set the attributes")
        verdicts.expect("smbclient", kind_letter(case.kind) + case.name, smb.allinfo(case.name, "attributes"),
                        letters(case.letters))
    return verdicts.failed


def main():
    step, *args = sys.argv[1:]
    return {"plain": plain, "ext4": ext4}[step](*args)


if __name__ == "__main__":
    sys.exit(run_main(main))
