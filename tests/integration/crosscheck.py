#!/usr/bin/env python3
"""The cross-check: another program and ours each set and clear every bit on files and
folders, and each must read what the other wrote. For files (F) and folders (D) and
each bit L, by the letter SMB clients show it with:

  <K>S<L>  the other program sets exactly L;               ours must read L
  <K>C<L>  the other program sets all four, then clears L; ours must read the other three
  <K>W<L>  ours sets exactly L;                            the other program must read L
  <K>X<L>  the other program sets all four, ours clears L; the other program must read the rest
  <K>Z     the other program sets all four, ours clears them all; the other program must read none

Ours runs between the two steps, on the host or in the guest, as ours.sh with the plan
`prepare` writes; `verify` reads its results and asks the other program what it sees.
The mounts, devices and servers are the calling script's.

Usage: crosscheck.py prepare PLAN SIDE...    crosscheck.py verify RESULTS SIDE...
SIDE:  smb PORT AUTH_FILE BLANK_FILE     smbclient against //127.0.0.1/share
       ntfs MOUNT DEVICE                 system.ntfs_attrib before, ntfsinfo after (unmounted)
       mtools IMAGE BLANK_FILE           mtools on a FAT image
`verify` prints a "FAIL: " line for each disagreement; the exit status is their count.
The other tables beside this one (samba_cases.py, roundtrip.py) share its sides,
verdicts and exit statuses.
"""
import os
import re
import subprocess
import sys

BITS = {"R": 0x01, "H": 0x02, "S": 0x04, "A": 0x20}
EDITABLE, DIRECTORY = 0x27, 0x10


def word_of(letters):
    word = 0
    for letter in letters:
        word |= BITS[letter]
    return word


def letters_of(word):
    return "".join(letter for letter in BITS if word & BITS[letter]) or "none"


def all_but(letter):
    return "RHSA".replace(letter, "")


def output(*args):
    return subprocess.run(args, capture_output=True, text=True).stdout


# A run that stopped on a step its cases stand on exits with this; one that went through
# exits with its count of failed checks, which stays below it.
STOPPED = 126


class Stop(Exception):
    """A step the cases stand on failed (an entry not made, a change refused): the test
    ends there, with this message."""


def run_main(step):
    """Runs STEP, which returns its count of failed checks, as a script's main."""
    try:
        return min(step(), STOPPED - 1)
    except Stop as stop:
        print(f"FAIL: {stop}", flush=True)
        return STOPPED


class Ours:
    """Our file calls on the host, through the probe program."""
    apply_script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "ours.sh")

    def __init__(self, probe):
        self.probe = probe

    def get(self, path):
        """The word read (0x..), or what the probe said when it could not read one."""
        done = subprocess.run([self.probe, "get", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.stdout.strip()

    def set(self, path, word):
        return subprocess.run([self.probe, "set", path, word]).returncode == 0

    def apply(self, root, name, wanted):
        """ours.sh's apply step: the four editable bits of ROOT/NAME become WANTED, the rest
        of the word stays; whether it went through."""
        done = subprocess.run(["sh", self.apply_script, self.probe, root, "/dev/stdin"],
                              input=f"apply {name} 0x{wanted:02x}\n", stdout=subprocess.PIPE, text=True)
        return f"APPLY {name} ok" in done.stdout


class Smbclient:
    """smbclient on the share: the table's changes batched into one run and its reads taken
    from one listing; one entry's fields from allinfo."""
    name = "smbclient"

    def __init__(self, port, auth, blank):
        self.port, self.auth, self.blank = port, auth, blank
        self.batch, self.listing = [], None

    def smb(self, commands):
        done = subprocess.run(["smbclient", "//127.0.0.1/share", "-p", self.port, "-A", self.auth, "-c", commands],
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return done.stdout

    def allinfo(self, name, field):
        """One line of allinfo for NAME: "attributes" as its word (0x..), any other field
        as shown; empty when allinfo has none."""
        for line in self.smb(f'allinfo "{name}"').splitlines():
            if field == "attributes":
                found = re.match(r"attributes: .*\(([0-9a-fA-F]*)\)$", line)
                if found:
                    return "0x" + found.group(1)
            elif line.startswith(field + ":"):
                return line[len(field) + 1:].lstrip()
        return ""

    def create(self, kind, name):
        self.batch.append(f"mkdir {name}" if kind == "dir" else f"put {self.blank} {name}")

    def set(self, name, letters):
        self.batch.append(f"setmode {name} -rhsa")
        if letters:
            self.batch.append(f"setmode {name} +{letters.lower()}")

    def done(self):
        out = self.smb("; ".join(self.batch) + "; ")
        self.batch = []
        if "NT_STATUS_" in out:
            print(out)
            raise Stop("smbclient refused a change")

    def get(self, name):
        # ls shows the letters D, A, H, S, R, or N for none, after the name; none at all
        # when the entry has no attributes, and the size comes next.
        if self.listing is None:
            self.listing = self.smb("ls")
        for line in self.listing.splitlines():
            fields = line.split()
            if len(fields) > 1 and fields[0] == name:
                letters = "N" if fields[1].isdigit() else fields[1]
                return f"0x{word_of(letters.replace('D', '').replace('N', '')):02x}"
        return "missing"


class Ntfs:
    """ntfs-3g's CPU-order attribute to set, ntfsinfo on the unmounted device to read."""
    name = "ntfs-3g/ntfsinfo"

    def __init__(self, mount, device):
        self.mount, self.device = mount, device
        self.dirs = set()

    def create(self, kind, name):
        path = f"{self.mount}/{name}"
        if kind == "dir":
            subprocess.run(["mkdir", path], check=True)
            self.dirs.add(name)
        else:
            with open(path, "w") as f:
                f.write("morvane\n")

    def set(self, name, letters):
        word = word_of(letters) | (DIRECTORY if name in self.dirs else 0)
        subprocess.run(["setfattr", "-n", "system.ntfs_attrib", "-v", "0x" + word.to_bytes(4, "little").hex(),
                        f"{self.mount}/{name}"], check=True)

    def done(self):
        pass

    def get(self, name):
        # The word in $STANDARD_INFORMATION: its first "File attributes" line.
        for line in output("ntfsinfo", "-F", f"/{name}", self.device).splitlines():
            found = re.match(r"\s*File attributes:.*\((0x[0-9a-fA-F]*)\)$", line)
            if found:
                return found.group(1)
        return ""


class Mtools:
    """mtools on the FAT image: mattrib sets the letters, and prints those it finds set
    before the name."""
    name = "mtools"

    def __init__(self, image, blank):
        self.image, self.blank = image, blank

    def create(self, kind, name):
        if kind == "dir":
            subprocess.run(["mmd", "-i", self.image, f"::/{name}"], check=True)
        else:
            subprocess.run(["mcopy", "-i", self.image, self.blank, f"::/{name}"], check=True)

    def set(self, name, letters):
        flags = [("+" if letter in letters else "-") + letter.lower() for letter in "RHSA"]
        subprocess.run(["mattrib", "-i", self.image, *flags, f"::/{name}"], check=True)

    def done(self):
        pass

    def get(self, name):
        done = subprocess.run(["mattrib", "-i", self.image, f"::/{name}"], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            return "missing"
        shown = done.stdout.split("::/", 1)[0]
        return f"0x{word_of(''.join(c for c in shown if c in BITS)):02x}"


SIDES = {"smb": Smbclient, "ntfs": Ntfs, "mtools": Mtools}


def prepare(other, plan):
    steps = []
    for kind, type_ in (("F", "file"), ("D", "dir")):
        for letter in BITS:
            for case in "SCWX":
                other.create(type_, f"{kind}{case}{letter}")
            other.set(f"{kind}S{letter}", letter)
            other.set(f"{kind}C{letter}", "RHSA")
            other.set(f"{kind}C{letter}", all_but(letter))
            other.set(f"{kind}W{letter}", "")
            other.set(f"{kind}X{letter}", "RHSA")
            steps += [f"read {kind}S{letter}", f"read {kind}C{letter}",
                      f"apply {kind}W{letter} 0x{word_of(letter):02x}",
                      f"apply {kind}X{letter} 0x{word_of(all_but(letter)):02x}"]
        other.create(type_, f"{kind}Z")
        other.set(f"{kind}Z", "RHSA")
        steps.append(f"apply {kind}Z 0")
    other.done()
    with open(plan, "w") as f:
        f.write("".join(step + "\n" for step in steps))


class Verdicts:
    def __init__(self):
        self.failed = 0

    def fail(self, message):
        print(f"FAIL: {message}", flush=True)
        self.failed += 1

    def expect(self, who, name, word, letters):
        """One word against the letters expected and, for ours, the directory bit."""
        if not re.fullmatch(r"(0x)?[0-9a-fA-F]+", word or ""):
            self.fail(f"{name}: {who} could not read the attributes ({word})")
            return
        value = int(word, 16) if word.startswith("0x") else int(word)
        want, got = word_of(letters), value & EDITABLE
        if got != want:
            self.fail(f"{name}: {who} reads {letters_of(got)}, expected {letters_of(want)} (word {word})")
        if who == "ours":
            if name[0] == "D" and not value & DIRECTORY:
                self.fail(f"{name}: ours reads a folder without DIRECTORY ({word})")
            if name[0] == "F" and value & DIRECTORY:
                self.fail(f"{name}: ours reads a file as a folder ({word})")


def ours_results(results):
    """ours.sh's lines "READ NAME WORD" and "APPLY NAME ok|failed" in RESULTS, among
    others on a guest's console: the words read by name, and the names applied."""
    read, applied = {}, set()
    with open(results, "rb") as f:
        for line in f.read().decode("utf-8", "replace").replace("\r", "").splitlines():
            fields = line.split(" ")
            if fields[0] == "READ" and len(fields) >= 3:
                read.setdefault(fields[1], fields[-1])
            elif fields[0] == "APPLY" and len(fields) >= 3 and fields[2] == "ok":
                applied.add(fields[1])
    return read, applied


def verify(other, results):
    """Ours' results and what the other program reads now; the count of disagreements."""
    read, applied = ours_results(results)
    verdicts = Verdicts()
    for kind in "FD":
        for letter in BITS:
            verdicts.expect("ours", f"{kind}S{letter}", read.get(f"{kind}S{letter}", ""), letter)
            verdicts.expect("ours", f"{kind}C{letter}", read.get(f"{kind}C{letter}", ""), all_but(letter))
            for name in (f"{kind}W{letter}", f"{kind}X{letter}"):
                if name not in applied:
                    verdicts.fail(f"{name}: ours could not set the attributes")
            verdicts.expect(other.name, f"{kind}W{letter}", other.get(f"{kind}W{letter}"), letter)
            verdicts.expect(other.name, f"{kind}X{letter}", other.get(f"{kind}X{letter}"), all_but(letter))
        if f"{kind}Z" not in applied:
            verdicts.fail(f"{kind}Z: ours could not clear the attributes")
        verdicts.expect(other.name, f"{kind}Z", other.get(f"{kind}Z"), "")
    return verdicts.failed


def main():
    step, path, side, *args = sys.argv[1:]
    other = SIDES[side](*args)
    if step == "prepare":
        prepare(other, path)
        return 0
    return verify(other, path)


if __name__ == "__main__":
    sys.exit(run_main(main))
