#!/usr/bin/env python3
"""Times the real windows with long lists of real files, driven like a user in a virtual
X server. Not a test: a developer runs it by hand and reads the figures it prints.

  window_biglists.py linux MORVANE ATTRIBUTE_WORD [N ...]
  window_biglists.py windows MORVANE_EXE WINDOW_PROBE_EXE WINEPREFIX [N ...]

Each N makes N empty files /tmp/morvane-biglists/N/file-00001 and on, puts their paths
joined by '|' on the clipboard (xclip owns it), starts the program and:

linux    clicks into the edit box, presses Ctrl+A, then Ctrl+V, and times until the status
         line is repainted; reads the CPU time the process spends in the next 10 s with
         the focus still in the edit box (utime + stime from /proc/PID/stat); then clicks
         the Hidden box, times until the box is repainted and counts the files that have
         Hidden on disk (ATTRIBUTE_WORD reads them); clicks it again, which clears it, the
         same way; last, the peak resident set (VmHWM).
windows  the same paste into the system edit control under Wine, then End and one typed
         character, timed until the status line changes (the last path goes wrong, so the
         list does); the probe reads the status line's text after each step and the end
         of the edit's text after the keystroke, to confirm what was timed. A step that
         takes longer than the limit (120 s) is given as "> 120 s" and ends that N.

The screen is read with XGetImage through libX11 on the strip in question, about a
millisecond a look. A figure is the time from just before xdotool sends the input (its
own start included, a few milliseconds) to the last change of the strip's pixels before
they stay the same for half a second; when the first change came sooner, it is shown too.
The defaults for N are 10000 65535 100000. Runs its own Xvfb through xvfb-run.
"""
import os
import shutil
import subprocess
import sys
import time

# The scripts' shared helpers, and the window's layout as the program's build wrote it
# (the layout/ folder beside the program's ui/).
ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM_BUILD = os.path.dirname(os.path.dirname(os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else ".")))
sys.path[:0] = [os.path.join(ROOT, "tests", "harness"), os.path.join(PROGRAM_BUILD, "layout")]
from screen import Screen  # noqa: E402
from window_layout import CLIENT, EDIT_POINT, LIST, ROW, STATUS_STRIP  # noqa: E402
from wine_probe import WineProbe  # noqa: E402

FILES_ROOT = "/tmp/morvane-biglists"
LIMIT = 120.0  # seconds any one timed step may take
IDLE_SECONDS = 10
# The Hidden row's check box (the list's second row) and a point in it, in client pixels.
HIDDEN_BOX = (LIST[0], LIST[1] + ROW, 16, ROW)
HIDDEN_POINT = (LIST[0] + 5, LIST[1] + ROW + ROW // 2)
HIDDEN = 0x2
NO_FILES_TEXT = "Файлы не указаны или указаны не верно"


def make_files(n):
    folder = os.path.join(FILES_ROOT, str(n))
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    paths = [os.path.join(folder, f"file-{i:05d}") for i in range(1, n + 1)]
    for path in paths:
        open(path, "w").close()
    return paths


def xdotool(*args):
    subprocess.run(["xdotool", *args], check=True, timeout=LIMIT)


class Clipboard:
    """xclip holding TEXT as the clipboard, in the foreground, until closed."""

    def __init__(self, text):
        self.process = subprocess.Popen(["xclip", "-selection", "clipboard", "-quiet"], stdin=subprocess.PIPE,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.process.stdin.write(text.encode())
        self.process.stdin.close()
        for _ in range(100):
            got = subprocess.run(["xclip", "-selection", "clipboard", "-o"], capture_output=True).stdout
            if got[:1] == text.encode()[:1]:
                return
            time.sleep(0.1)
        raise RuntimeError("xclip did not take the clipboard")

    def close(self):
        self.process.kill()
        self.process.wait()


class Change:
    """When a strip of the screen changed after an input: `first` and `last` are the
    seconds from just before the input to its first and its last change before it stayed
    the same for a while; both None when nothing changed within the limit."""

    def __init__(self, first, last):
        self.first, self.last = first, last


def time_change(screen, rect, *action, quiet=0.5, limit=LIMIT):
    """Runs xdotool with ACTION and times the change of the pixels of RECT it brings."""
    shown = screen.grab(*rect)
    start = time.monotonic()
    xdotool(*action)
    first = last = None
    while True:
        now = time.monotonic() - start
        if now > limit or (last is not None and now - last >= quiet):
            return Change(first, last)
        pixels = screen.grab(*rect)
        if pixels != shown:
            shown, last = pixels, time.monotonic() - start
            first = last if first is None else first
        time.sleep(0.001)


def shoot(origin, name):
    """With MORVANE_BIGLISTS_SHOTS naming a folder, keeps a PNG of the window there."""
    folder = os.environ.get("MORVANE_BIGLISTS_SHOTS")
    if folder:
        os.makedirs(folder, exist_ok=True)
        subprocess.run(["import", "-window", "root", "-crop", f"{CLIENT[0] + 20}x{CLIENT[1] + 20}+{origin[0] - 10}+{origin[1] - 10}",
                        "+repage", os.path.join(folder, name + ".png")], check=True)


def at(origin, rect):
    return (origin[0] + rect[0], origin[1] + rect[1], *rect[2:])


def cpu_ticks(pid):
    """utime + stime of PID, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])  # fields 14 and 15 of the whole line


def peak_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1])
    return None


def seconds(value):
    return f"> {LIMIT:.0f} s" if value is None else (f"{value * 1000:.0f} ms" if value < 10 else f"{value:.1f} s")


def timing(change):
    """The time the final pixels showed, and the first change when it came sooner."""
    if change.last is None:
        return seconds(None)
    if change.last - change.first < 0.005:
        return seconds(change.last)
    return f"{seconds(change.last)}(first:{seconds(change.first)})"


def report(n, **figures):
    print(f"N={n} " + " ".join(f"{k}={v}" for k, v in figures.items()), flush=True)


def hidden_on_disk(wordtool, paths):
    """How many of PATHS have Hidden set, as the program's own file calls read them."""
    count = 0
    for start in range(0, len(paths), 2000):
        out = subprocess.run([wordtool, *paths[start:start + 2000]], capture_output=True, text=True,
                             check=True).stdout
        words = [line.split()[0] for line in out.splitlines()]
        count += sum(1 for word in words if word != "0xffffffff" and int(word, 16) & HIDDEN)
    return count


def paste_over_all(screen, origin, label):
    """Clicks into the edit box, selects its text and times Ctrl+V until the label rests.
    The pointer rests on the window first so that, with no window manager, keys go to
    it; a fresh window may still be busy with its first paint."""
    xdotool("mousemove", str(origin[0] + 200), str(origin[1] + 100))
    time.sleep(0.5)
    xdotool("mousemove", str(origin[0] + EDIT_POINT[0]), str(origin[1] + EDIT_POINT[1]), "click", "1")
    xdotool("key", "ctrl+a")
    time.sleep(0.3)
    return time_change(screen, label, "key", "ctrl+v")


def linux_run(screen, program, wordtool, n):
    paths = make_files(n)
    clip = Clipboard("|".join(paths))
    app = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Morvane"],
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        info = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        origin = tuple(int(line.split()[-1]) for line in info.splitlines()
                       if "Absolute upper-left" in line)
        label, box = at(origin, STATUS_STRIP), at(origin, HIDDEN_BOX)
        paste = paste_over_all(screen, origin, label)
        if paste.last is None:
            report(n, paste=seconds(None))
            return
        shoot(origin, f"linux-{n}-pasted")

        # Idle with the focus in the edit box: only the caret blinks.
        time.sleep(1)
        ticks = cpu_ticks(app.pid)
        time.sleep(IDLE_SECONDS)
        idle_ms = (cpu_ticks(app.pid) - ticks) * 1000 / os.sysconf("SC_CLK_TCK")

        # The first click also makes the row current; the second only toggles it back.
        hidden_point = (str(origin[0] + HIDDEN_POINT[0]), str(origin[1] + HIDDEN_POINT[1]))
        set_click = time_change(screen, box, "mousemove", *hidden_point, "click", "1")
        shoot(origin, f"linux-{n}-hidden")
        set_on_disk = hidden_on_disk(wordtool, paths)
        clear_click = time_change(screen, box, "click", "1")
        cleared_on_disk = hidden_on_disk(wordtool, paths)
        report(n, paste=timing(paste), idle_cpu=f"{idle_ms:.0f}ms/{IDLE_SECONDS}s",
               set_hidden=timing(set_click), hidden_on_disk=f"{set_on_disk}/{n}",
               clear_hidden=timing(clear_click), hidden_after_clear=f"{cleared_on_disk}/{n}",
               peak_rss=f"{peak_rss_kib(app.pid) / 1024:.1f}MiB")
    finally:
        app.kill()
        app.wait()
        clip.close()
        shutil.rmtree(os.path.join(FILES_ROOT, str(n)), ignore_errors=True)


def wine_env(prefix):
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=",
               LC_ALL="C.UTF-8")
    return env


def windows_run(screen, exe, probe_exe, prefix, n):
    env = wine_env(prefix)
    probe = WineProbe(probe_exe, env=env, timeout=LIMIT)
    paths = make_files(n)
    clip = Clipboard("|".join("Z:" + p.replace("/", "\\") for p in paths))
    subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
    app = subprocess.Popen(["wine", exe], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    try:
        place = probe.until("window", "wait")
        origin = tuple(int(v) for v in place.split())
        label = at(origin, STATUS_STRIP)
        paste = paste_over_all(screen, origin, label)
        if paste.last is None:
            report(n, paste=seconds(None))
            return
        counted = probe.run("label")[1]
        shoot(origin, f"windows-{n}-pasted")

        # End scrolls the box to the end of the text; it is given time, not timed (the
        # caret's blinking changes the box's pixels too).
        xdotool("key", "End")
        time.sleep(2)
        keystroke = time_change(screen, label, "type", "x")
        shown = probe.run("label")[1] if keystroke.last is not None else "(not waited for)"
        ending = probe.run("edit")[1][-12:] if keystroke.last is not None else ""
        process = open(f"/proc/{app.pid}/cmdline", "rb").read().split(b"\0")[0].decode()
        shoot(origin, f"windows-{n}-typed")
        labels = ("as expected" if (counted, shown) == (f"{n} файл(ов)", NO_FILES_TEXT)
                  else f"UNEXPECTED:{counted!r},{shown!r}")
        report(n, paste=timing(paste), labels=labels, keystroke=timing(keystroke),
               text_ends=repr(ending),
               peak_rss=f"{peak_rss_kib(app.pid) / 1024:.1f}MiB ({os.path.basename(process)})")
    finally:
        app.kill()
        app.wait()
        subprocess.run(["wineserver", "-k"], env=env, capture_output=True)
        clip.close()
        shutil.rmtree(os.path.join(FILES_ROOT, str(n)), ignore_errors=True)


def main():
    if not os.environ.get("MORVANE_BIGLISTS_IN_X"):
        os.environ["MORVANE_BIGLISTS_IN_X"] = "1"
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", sys.executable, *sys.argv])
    which = sys.argv[1]
    fixed = {"linux": 2, "windows": 3}[which]
    args = sys.argv[2:2 + fixed]
    counts = [int(v) for v in sys.argv[2 + fixed:]] or [10000, 65535, 100000]
    screen = Screen()
    for n in counts:
        if which == "linux":
            linux_run(screen, *args, n)
        else:
            windows_run(screen, *args, n)


if __name__ == "__main__":
    main()
