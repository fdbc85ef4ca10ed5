"""What the scenarios of Morvane.exe under Wine share: starting and stopping the program
in the virtual X server, the probe that looks into its window, xdotool to drive it, and
readings of its drawing and of the attributes on disk.

Each scenario is run (inside xvfb-run) as SCENARIO.py MORVANE_EXE PROBE_EXE WORK_DIR.
The environment carries WINEPREFIX and the other Wine settings; MORVANE_E2E_LOG, when
set, names a file that keeps Wine's messages about the program (a crash's, say).
"""
import contextlib
import os
import shutil
import subprocess
import sys
import time

from screen import Screen
from verdicts import check, failures, finish
from window_layout import CLIENT, EDIT, LIST, ROW
from wine_probe import WineProbe

HIDDEN, READONLY, SYSTEM, DIRECTORY = 0x2, 0x1, 0x4, 0x10
NO_FILES_TEXT = "Файлы не указаны или указаны не верно"
ROWS = {"System": 0, "Hidden": 1, "ReadOnly": 2, "Archive": 3}
# Where each row's caption column starts (the 13-pixel glyph and 2 pixels): the focus
# rectangle covers the columns from there to the list's edge.
CAPTION_LEFT = 15
WAIT = 30  # seconds any one step may take before the test gives up

screen = None


def screenshot():
    global screen
    screen = screen or Screen()
    return screen.shot()


class Session(WineProbe):
    """The running program, seen through the probe, its window at `origin` on the screen."""

    def __init__(self, probe):
        super().__init__(probe, timeout=WAIT)
        self.origin = (0, 0)
        self.program = None

    def probe_run(self, *args):
        return self.run(*args)

    def xdotool(self, *args):
        subprocess.run(["xdotool", *args], check=True, timeout=WAIT)

    def facts(self):
        return dict(line.split(" ", 1) if " " in line else (line, "")
                    for line in self.probe_run("facts")[1].splitlines())

    def click(self, x, y):
        self.xdotool("mousemove", str(self.origin[0] + x), str(self.origin[1] + y), "click", "1")

    def click_check_box(self, row):
        self.click(LIST[0] + 7, LIST[1] + row * ROW + ROW // 2)

    def save_window(self, shot, path):
        """Keeps the window with a margin of 8 pixels around its client area."""
        shot.save(path, self.origin[0] - 8, self.origin[1] - 8, CLIENT[0] + 16, CLIENT[1] + 16)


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


def wine_path(path):
    return "Z:" + path.replace("/", "\\")


def red_pixels_in_edit(shot, session):
    """Strongly red pixels inside the edit box, less its frame."""
    x0, y0 = session.origin[0] + EDIT[0] + 3, session.origin[1] + EDIT[1] + 3
    pixels = (shot.pixel(x, y) for y in range(y0, y0 + EDIT[3] - 6) for x in range(x0, x0 + EDIT[2] - 8))
    return sum(1 for r, g, b in pixels if r > 150 and g < 90 and b < 90)


@contextlib.contextmanager
def started(exe, probe, folder=None, arguments=(), refused=None):
    """The program started, in `folder` as its current folder when given, with
    `arguments` on its command line; killed, with the prefix's wineserver, when the
    block ends however it ends. With `refused`, a message box naming that text is
    expected first, and answered."""
    session = Session(probe)
    # A wineserver of another test could hold an older display: start from none.
    subprocess.run(["wineserver", "-k"], capture_output=True)
    log = open(os.environ.get("MORVANE_E2E_LOG", os.devnull), "w")
    # Wine quotes each argument for the Windows command line as Windows programs expect.
    session.program = subprocess.Popen([session.wine, exe, *arguments], stdout=subprocess.DEVNULL, stderr=log,
                                       cwd=folder)
    try:
        if refused is not None:
            message = session.until("message box", "message")
            check("a message box names the refused name", refused in (message or ""), message)
            session.probe_run("message-ok")
        place = session.until("window", "wait")
        check("window shown", bool(place) and len(place.split()) == 2, place)
        if not failures:
            session.origin = tuple(int(v) for v in place.split())
        yield session
    finally:
        if session.program.poll() is None:
            session.program.kill()
        subprocess.run(["wineserver", "-k"], capture_output=True)


def stop(session):
    session.probe_run("close")
    session.program.wait(timeout=WAIT)
    check("closing the window ends the program", session.program.returncode == 0, str(session.program.returncode))


def run(scenario):
    """Runs `scenario(exe, probe, work)` with the command line's program and probe and a
    fresh work folder; the exit status."""
    exe, probe, work = sys.argv[1:4]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    scenario(exe, probe, work)
    return finish("the window works end to end")
