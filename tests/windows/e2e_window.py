#!/usr/bin/env python3
"""Morvane.exe under Wine in a virtual X server, driven like a user with xdotool.

Types a list of two files and a folder into the edit box, checks the count in the status
line, gives the check list the focus while it has no current item and finds the dotted
focus rectangle on its first row (and none before), clicks the check box of Hidden and
then of Read-only, and reads the attributes back
from disk both as Wine stores them (the user.DOSATTRIB attribute for Hidden, the write
bits for Read-only) and through Wine's own GetFileAttributesW. Saves a screenshot of the
window after each step, and checks the drawn check boxes in it.

With the scenario "dialog" instead: double-clicks the edit box, opens a folder of
600 files with names of 147 characters (89,000 characters of names, more than the
dialog's buffer holds at first) in the open dialog, selects them all and confirms; every
path must arrive in the edit box whole (the dialog's name buffer has to grow) and the
status line must count them all.

With the scenario "label": lists 1, 2, 10 and 100 files in turn, and after each makes
the list invalid and valid again; the status line's pixels must then be those it showed
at start-up, with the same failure text, and those of the count before, whatever the
caption's old width.

With the scenario "command_line": starts the program in a folder with two files on its
command line, one by its full name (Cyrillic, with a space, so quoted) and one by a name
relative to that folder; the edit box must list both as full paths and the status line
count them, and a click on Hidden must reach both on disk. Then starts it with a name
that holds "|": a message box names it and refuses it, and the window starts empty.

Usage (inside xvfb-run): e2e_window.py edit|dialog|label|command_line MORVANE_EXE PROBE_EXE WORK_DIR
The environment carries WINEPREFIX and the other Wine settings; MORVANE_E2E_LOG, when
set, names a file that keeps Wine's messages about the program (a crash's, say).
"""
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import time

HIDDEN, READONLY, SYSTEM, DIRECTORY = 0x2, 0x1, 0x4, 0x10
COUNT_TEXT = "3 файл(ов)"
NO_FILES_TEXT = "Файлы не указаны или указаны не верно"
# The check list's place in the window and its rows, in client pixels.
LIST_LEFT, LIST_TOP, ROW = 6, 46, 14
# Where each row's caption column starts (the 13-pixel glyph and 2 pixels), and the
# list's width: the focus rectangle covers the columns between.
CAPTION_LEFT, LIST_WIDTH = 15, 139
ROWS = {"System": 0, "Hidden": 1, "ReadOnly": 2, "Archive": 3}
# The status line's strip of the client area, the whole width across: left, top, width, height.
LABEL_STRIP = (0, 30, 383, 14)
# What the system reports of the window and its controls at start.
WINDOW_FACTS = {
    "caption": "Morvane™",
    "client": "383x116",
    "sizing-border": "0",
    "maximize-box": "0",
    "minimize-box": "1",
    "system-menu": "1",
    "taskbar-title": "Morvane",
    "edit-limit": str(0x7FFFFFFE),  # what EM_SETLIMITTEXT 0 gives a single-line edit
    "list-item-height": "14",
    "list-border": "0",
    "list-owner-drawn": "1",
    "list-enabled": "0",
    "label": NO_FILES_TEXT,
}
WAIT = 30  # seconds any one step may take before the test gives up

failures = []


def check(name, ok, detail=""):
    print(("ok   " if ok else "FAIL ") + name + ("" if ok else f": {detail}"), flush=True)
    if not ok:
        failures.append(name)


class Session:
    def __init__(self, exe, probe, work):
        self.exe, self.probe, self.work = exe, probe, work
        self.wine = shutil.which("wine")

    def probe_run(self, *args):
        # Into a file, not a pipe: a wineserver the probe starts would keep a pipe open.
        with tempfile.TemporaryFile() as out:
            done = subprocess.run([self.wine, self.probe, *args], stdout=out, stderr=subprocess.DEVNULL,
                                  timeout=WAIT)
            out.seek(0)
            return done.returncode, out.read().decode("utf-8", "replace").strip()

    def until(self, what, *args, want=None):
        """Asks the probe for `what` again, a tenth of a second between tries, until it
        answers `want` (or anything, when None); after 100 tries gives the last answer
        and says so."""
        answer = None
        for _ in range(100):
            code, answer = self.probe_run(*args)
            if code == 0 and (want is None or answer == want):
                return answer
            time.sleep(0.1)
        print(f"gave up waiting for the {what}: the probe last said {answer!r}", flush=True)
        return answer

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, timeout=WAIT)

    def facts(self):
        return dict(line.split(" ", 1) if " " in line else (line, "")
                    for line in self.probe_run("facts")[1].splitlines())

    def click(self, x, y):
        self.xdotool("mousemove", str(self.origin[0] + x), str(self.origin[1] + y), "click", "1")

    def click_check_box(self, row):
        self.click(LIST_LEFT + 7, LIST_TOP + row * ROW + ROW // 2)


def settle(condition, tries=100):
    """Whether `condition` holds within `tries` looks a tenth of a second apart: the
    program answers input in its own time."""
    for _ in range(tries):
        if condition():
            return True
        time.sleep(0.1)
    return False


def dosattrib(path):
    """The Hidden and System bits as Wine keeps them: a "0x.." text in user.DOSATTRIB."""
    try:
        text = os.getxattr(path, "user.DOSATTRIB").split(b"\0")[0].decode()
    except OSError:
        return 0
    return int(text, 16) if text.startswith("0x") else 0


class Screenshot:
    """The whole screen as ImageMagick's import takes it: kept as PNG, read as pixels."""

    def __init__(self):
        self.png = subprocess.run(["import", "-window", "root", "png:-"], capture_output=True, check=True,
                                  timeout=WAIT).stdout
        ppm = subprocess.run(["convert", "png:-", "-depth", "8", "ppm:-"], input=self.png, capture_output=True,
                             check=True, timeout=WAIT).stdout
        # A binary PPM: "P6", width, height and the largest value, then the RGB bytes.
        magic, width, height, _, self.pixels = ppm.split(maxsplit=4)
        if magic != b"P6":
            raise RuntimeError(f"convert gave {magic!r}, not a binary PPM")
        self.width, self.height = int(width), int(height)

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.pixels[at:at + 3])

    def save(self, path, left, top, width, height):
        subprocess.run(["convert", "png:-", "-crop", f"{width}x{height}+{left}+{top}", "+repage", path],
                       input=self.png, check=True, timeout=WAIT)


def screenshot():
    return Screenshot()


def check_box(shot, session, row):
    """Where the check box of `row` is drawn, (left, top, right, bottom) inclusive: the
    columns from the list's edge on that differ from the list's background, and the
    rows of the item in which they do. None when nothing is drawn there."""
    left, top = session.origin[0] + LIST_LEFT, session.origin[1] + LIST_TOP + row * ROW
    background = shot.pixel(left, top)
    drawn = lambda x: any(shot.pixel(x, y) != background for y in range(top, top + ROW))
    columns = []
    x = left + 1
    while drawn(x) and len(columns) < 3 * ROW:
        columns.append(x)
        x += 1
    if not columns:
        return None
    rows = [y for y in range(top, top + ROW) if any(shot.pixel(x, y) != background for x in columns)]
    return columns[0], rows[0], columns[-1], rows[-1]


def dark_pixels_in_box(shot, session, row):
    """How many dark pixels the check box of `row` holds inside its frame: a check mark
    draws several, an empty box none."""
    box = check_box(shot, session, row)
    if box is None:
        return 0
    left, top, right, bottom = box
    return sum(1 for y in range(top + 3, bottom - 2) for x in range(left + 3, right - 2) if sum(shot.pixel(x, y)) < 200)


def focus_dots(shot, session, row):
    """The x positions on the top line of `row`'s caption column, from its first pixel
    to the list's edge, that differ from the list's background at the row's left edge."""
    top = session.origin[1] + LIST_TOP + row * ROW
    left = session.origin[0] + LIST_LEFT
    background = shot.pixel(left, top)
    return [x - left for x in range(left + CAPTION_LEFT, left + LIST_WIDTH) if shot.pixel(x, top) != background]


def is_dotted(dots):
    """Whether `dots` is every other pixel over (nearly) the whole caption column: the
    dotted focus rectangle's top line."""
    span = LIST_WIDTH - CAPTION_LEFT
    return len(dots) >= span // 2 - 1 and all(b - a == 2 for a, b in zip(dots, dots[1:]))


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def start(exe, probe, work, folder=None, arguments=(), refused=None):
    """Starts the program, in `folder` as its current folder when given, with
    `arguments` on its command line. With `refused`, a message box naming that text is
    expected first, and answered."""
    session = Session(exe, probe, work)
    # A wineserver of another test could hold an older display: start from none.
    subprocess.run(["wineserver", "-k"], capture_output=True)
    log = open(os.environ.get("MORVANE_E2E_LOG", os.devnull), "w")
    # Wine quotes each argument for the Windows command line as Windows programs expect.
    program = subprocess.Popen([session.wine, exe, *arguments], stdout=subprocess.DEVNULL, stderr=log, cwd=folder)
    if refused is not None:
        message = session.until("message box", "message")
        check("a message box names the refused name", refused in (message or ""), message)
        session.probe_run("message-ok")
    place = session.until("window", "wait")
    check("window shown", bool(place) and len(place.split()) == 2, place)
    if not failures:
        session.origin = tuple(int(v) for v in place.split())
    return session, program


def stop(session, program):
    session.probe_run("close")
    program.wait(timeout=WAIT)
    check("closing the window ends the program", program.returncode == 0, str(program.returncode))


def dialog_scenario(exe, probe, work):
    folder = os.path.join(work, "many")
    os.makedirs(folder)
    names = [f"{i:04d}-" + "long-file-name-" * 9 + "end.txt" for i in range(600)]
    for name in names:
        open(os.path.join(folder, name), "w").close()
    expected = sorted(wine_path(os.path.join(folder, n)) for n in names)

    session, program = start(exe, probe, work)
    try:
        if failures:
            return
        session.xdotool("mousemove", str(session.origin[0] + 100), str(session.origin[1] + 14), "click",
                        "--repeat", "2", "--delay", "80", "1")
        place = session.until("dialog", "dialog-list")
        check("a double-click on the edit box opens the dialog", bool(place) and len(place.split()) == 4, place)
        if failures:
            return
        # The name box has the focus: a folder typed there and Enter opens the folder.
        session.xdotool("type", "--delay", "10", wine_path(folder))
        session.xdotool("key", "Return")
        listing = lambda: [int(v) for v in (session.probe_run("dialog-list")[1].split() or [0, 0, 0, 0])]
        check("the dialog lists the folder", settle(lambda: listing()[2] == len(names)), listing())
        x, y, _, _ = listing()
        session.xdotool("mousemove", str(x), str(y), "click", "1")
        session.xdotool("key", "Home", "shift+End")
        check("all of them selected", settle(lambda: listing()[3] == len(names)), listing())
        shot = screenshot()
        shot.save(os.path.join(work, "e2e-dialog.png"), 0, 0, shot.width, shot.height)
        session.xdotool("key", "Return")
        status = session.until("label", "label", want=f"{len(names)} файл(ов)")
        check("status line counts every chosen file", status == f"{len(names)} файл(ов)", status)
        chosen = session.probe_run("edit")[1].split("|")
        check("every chosen path arrives whole", sorted(chosen) == expected,
              f"{len(chosen)} paths, first {chosen[:1]}")
        stop(session, program)
    finally:
        if program.poll() is None:
            program.kill()
        subprocess.run(["wineserver", "-k"], capture_output=True)


def edit_scenario(exe, probe, work):
    names = ["первый.txt", "second file.txt", "папка"]
    paths = [os.path.join(work, n) for n in names]
    for p in paths[:2]:
        with open(p, "w") as f:
            f.write("data\n")
    os.mkdir(paths[2])
    listed = "|".join(wine_path(p) for p in paths)

    session, program = start(exe, probe, work)
    try:
        if failures:
            return
        check("status line at start", session.until("label", "label") == NO_FILES_TEXT)
        facts = session.facts()
        for name, want in WINDOW_FACTS.items():
            check(f"window {name} is {want!r}", facts.get(name) == want, repr(facts.get(name)))
        # Centred: the frame's middle is the screen's, give or take the pixel an odd size leaves.
        centre2 = [int(v) for v in facts.get("centre2", "0,0").split(",")]
        screen = [int(v) for v in facts.get("screen", "0,0").split(",")]
        check("window centred on the screen", all(abs(c - s) <= 1 for c, s in zip(centre2, screen)),
              f"{centre2} against {screen}")

        session.click(100, 14)  # into the edit box
        session.xdotool("type", "--delay", "60", listed)
        check("edit box holds the typed list", session.until("edit", "edit", want=listed) == listed,
              session.probe_run("edit")[1])
        check("status line counts three files", session.until("label", "label", want=COUNT_TEXT) == COUNT_TEXT)

        # The list has no current item yet. Without the focus its first row carries no
        # mark; Shift+Tab from the edit box gives it the focus, and the first row the
        # dotted focus rectangle. Space there toggles nothing (seen after the click below).
        dots = focus_dots(screenshot(), session, 0)
        check("no focus rectangle on the list without the focus", dots == [], dots)
        session.xdotool("key", "shift+Tab")
        check("with the focus and no current item, the first row has the dotted focus rectangle",
              settle(lambda: is_dotted(focus_dots(screenshot(), session, 0))), focus_dots(screenshot(), session, 0))
        check("and the second row none", focus_dots(screenshot(), session, 1) == [])
        screenshot().save(os.path.join(work, "e2e-focus.png"), session.origin[0] - 8, session.origin[1] - 8,
                          383 + 16, 116 + 16)
        session.xdotool("key", "space")

        session.click_check_box(ROWS["Hidden"])
        all_hidden = lambda: all(dosattrib(p) & HIDDEN for p in paths)
        check("Hidden is on disk in user.DOSATTRIB", settle(all_hidden), [dosattrib(p) for p in paths])
        check("Space with no current item set nothing", not any(dosattrib(p) & SYSTEM for p in paths),
              [dosattrib(p) for p in paths])
        hidden = [session.until("attrs", "attrs", wine_path(p)) for p in paths]
        words = [int(h, 16) if h else 0 for h in hidden]
        check("Wine reads Hidden on all three", all(w & HIDDEN for w in words), hidden)
        check("the folder is still a folder", words[2] & DIRECTORY != 0, hidden[2])
        check("status line still counts three files", session.until("label", "label") == COUNT_TEXT)
        # The drawing follows the write; the screen is read until it shows the new states.
        marks = {}

        def drawn_checked():
            nonlocal shot, marks
            shot = screenshot()
            marks = {name: dark_pixels_in_box(shot, session, row) for name, row in ROWS.items()}
            return marks["Hidden"] > 5 and marks["System"] == 0 and marks["ReadOnly"] == 0
        shot = None
        check("Hidden drawn checked, System and Read-only not", settle(drawn_checked), marks)
        shot.save(os.path.join(work, "e2e-hidden.png"), session.origin[0] - 8, session.origin[1] - 8,
                 383 + 16, 116 + 16)

        session.click_check_box(ROWS["ReadOnly"])
        modes = lambda: [stat.S_IMODE(os.stat(p).st_mode) for p in paths[:2]]
        check("Read-only on disk: no write bits on the files", settle(lambda: all(m & 0o222 == 0 for m in modes())),
              [oct(m) for m in modes()])
        check("Hidden kept by the Read-only write", all_hidden())

        session.click_check_box(ROWS["Hidden"])  # and clear it again
        check("Hidden cleared on disk", settle(lambda: not any(dosattrib(p) & HIDDEN for p in paths)),
              [dosattrib(p) for p in paths])
        # The list has the focus now, and Hidden is its current item: Space toggles it.
        session.xdotool("key", "space")
        check("Space sets the current item's bit again", settle(all_hidden), [dosattrib(p) for p in paths])
        session.xdotool("key", "space")
        check("and clears it once more", settle(lambda: not any(dosattrib(p) & HIDDEN for p in paths)),
              [dosattrib(p) for p in paths])
        settle(lambda: dark_pixels_in_box(screenshot(), session, ROWS["Hidden"]) == 0)
        shot = screenshot()
        shot.save(os.path.join(work, "e2e-readonly.png"), session.origin[0] - 8, session.origin[1] - 8,
                 383 + 16, 116 + 16)
        check("edit text drawn in the normal colour", red_pixels_in_edit(shot, session) == 0)

        # A path that names nothing turns the list invalid, and taking it away again valid.
        session.click(300, 14)
        session.xdotool("key", "End")
        session.xdotool("type", "--delay", "30", "|missing")
        check("a missing path shows the failure text", session.until("label", "label", want=NO_FILES_TEXT) == NO_FILES_TEXT)
        facts = session.facts()
        check("and disables the check list", facts.get("list-enabled") == "0", facts.get("list-enabled"))
        check("and turns the edit text red", settle(lambda: red_pixels_in_edit(screenshot(), session) > 20))
        shot = screenshot()
        shot.save(os.path.join(work, "e2e-missing.png"), session.origin[0] - 8, session.origin[1] - 8,
                 383 + 16, 116 + 16)
        session.xdotool("key", "--delay", "30", *["BackSpace"] * len("|missing"))
        check("taking it away counts the files again", session.until("label", "label", want=COUNT_TEXT) == COUNT_TEXT)
        check("and enables the check list", session.facts().get("list-enabled") == "1")
        check("and the edit text is no longer red", settle(lambda: red_pixels_in_edit(screenshot(), session) == 0))

        # A file gone since the list was checked: a click on a box is refused and disables
        # the focused list, whose focus goes to the window, not to the edit box. Keys typed
        # then change nothing; Tab leads into the edit box, which selects its whole text.
        os.remove(paths[1])
        session.click_check_box(ROWS["System"])
        check("a click with a file gone disables the list", settle(lambda: session.facts().get("list-enabled") == "0"),
              session.facts().get("list-enabled"))
        check("and writes nothing", not any(dosattrib(p) & SYSTEM for p in (paths[0], paths[2])),
              [dosattrib(p) for p in (paths[0], paths[2])])
        session.xdotool("type", "--delay", "30", "z")
        session.xdotool("key", "BackSpace")
        time.sleep(0.5)
        check("the next keys leave the edit box's text as it was", session.until("edit", "edit") == listed,
              session.probe_run("edit")[1])
        session.xdotool("key", "Tab")
        session.xdotool("type", "--delay", "30", "q")
        check("Tab leads into the edit box with its text selected", session.until("edit", "edit", want="q") == "q",
              session.probe_run("edit")[1])

        stop(session, program)
    finally:
        if program.poll() is None:
            program.kill()
        subprocess.run(["wineserver", "-k"], capture_output=True)
        for p in paths:
            if os.path.exists(p):
                os.chmod(p, 0o755 if os.path.isdir(p) else 0o644)


def label_strip(session):
    """The pixels of the status line's strip, as one tuple."""
    left, top, width, height = LABEL_STRIP
    x0, y0 = session.origin[0] + left, session.origin[1] + top
    shot = screenshot()
    return tuple(shot.pixel(x, y) for y in range(y0, y0 + height) for x in range(x0, x0 + width))


def settled_label_strip(session):
    """The status line's strip once two looks a fifth of a second apart agree: the
    program paints in its own time after its caption changes."""
    shown = label_strip(session)
    for _ in range(25):
        time.sleep(0.2)
        again = label_strip(session)
        if again == shown:
            break
        shown = again
    return shown


def label_scenario(exe, probe, work):
    counts = (1, 2, 10, 100)
    for i in range(max(counts)):
        open(os.path.join(work, str(i)), "w").close()

    # Relative names, taken against the program's current folder, keep the typing short.
    session, program = start(exe, probe, work, folder=work)
    try:
        if failures:
            return
        check("status line at start", session.until("label", "label") == NO_FILES_TEXT)
        at_start = settled_label_strip(session)
        screenshot().save(os.path.join(work, "label-start.png"), session.origin[0], session.origin[1], 383, 116)
        session.click(100, 14)
        for count in counts:
            text = f"{count} файл(ов)"
            session.xdotool("key", "ctrl+a", "BackSpace")
            session.xdotool("type", "--delay", "10", "|".join(str(i) for i in range(count)))
            check(f"{count}: counted", session.until("label", "label", want=text) == text)
            counted = settled_label_strip(session)
            session.xdotool("type", "|")
            check(f"{count}: failure text", session.until("label", "label", want=NO_FILES_TEXT) == NO_FILES_TEXT)
            shown = None

            def same_as_start():
                nonlocal shown
                shown = label_strip(session)
                return shown == at_start
            whole = settle(same_as_start, tries=20)
            check(f"{count} files, then invalid: the failure text drawn as at start-up", whole)
            if not whole:
                screenshot().save(os.path.join(work, f"label-{count}-invalid.png"), session.origin[0],
                                  session.origin[1], 383, 116)
            session.xdotool("key", "BackSpace")
            check(f"{count}: counted again", session.until("label", "label", want=text) == text)
            check(f"{count} files again: the count drawn as before",
                  settle(lambda: label_strip(session) == counted, tries=20))
        stop(session, program)
    finally:
        if program.poll() is None:
            program.kill()
        subprocess.run(["wineserver", "-k"], capture_output=True)


def command_line_scenario(exe, probe, work):
    folder = os.path.join(work, "started here")
    os.makedirs(folder)
    full, relative = os.path.join(work, "первый файл.txt"), "second.txt"
    paths = [full, os.path.join(folder, relative)]
    for p in paths:
        with open(p, "w") as f:
            f.write("data\n")
    listed = "|".join(wine_path(p) for p in paths)

    session, program = start(exe, probe, work, folder=folder, arguments=[wine_path(full), relative])
    try:
        if failures:
            return
        check("the edit box lists both, the relative one under the starting folder",
              session.until("edit", "edit", want=listed) == listed, session.probe_run("edit")[1])
        want = "2 файл(ов)"
        check("status line counts two files", session.until("label", "label", want=want) == want)
        session.click_check_box(ROWS["Hidden"])
        check("a click on Hidden reaches both on disk (user.DOSATTRIB)",
              settle(lambda: all(dosattrib(p) & HIDDEN for p in paths)), [dosattrib(p) for p in paths])
        hidden = [session.until("attrs", "attrs", wine_path(p)) for p in paths]
        check("and Wine reads Hidden on both", all(int(h or "0", 16) & HIDDEN for h in hidden), hidden)
        stop(session, program)
    finally:
        if program.poll() is None:
            program.kill()
        subprocess.run(["wineserver", "-k"], capture_output=True)
    if failures:
        return

    barred = wine_path(os.path.join(work, "a|b"))
    session, program = start(exe, probe, work, folder=folder, arguments=[wine_path(full), barred], refused=barred)
    try:
        if failures:
            return
        check("after the refusal the edit box is empty", session.until("edit", "edit") == "",
              session.probe_run("edit")[1])
        check("and the status line says no files are listed", session.until("label", "label") == NO_FILES_TEXT)
        stop(session, program)
    finally:
        if program.poll() is None:
            program.kill()
        subprocess.run(["wineserver", "-k"], capture_output=True)


def red_pixels_in_edit(shot, session):
    """Strongly red pixels inside the edit box (6, 6, 318 by 22, less its frame)."""
    x0, y0 = session.origin[0] + 6 + 3, session.origin[1] + 6 + 3
    pixels = (shot.pixel(x, y) for y in range(y0, y0 + 16) for x in range(x0, x0 + 310))
    return sum(1 for r, g, b in pixels if r > 150 and g < 90 and b < 90)


def main():
    scenario, exe, probe, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    {"edit": edit_scenario, "dialog": dialog_scenario, "label": label_scenario,
     "command_line": command_line_scenario}[scenario](exe, probe, work)
    print(f"{len(failures)} failed" if failures else "the window works end to end")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
