#!/usr/bin/env python3
"""The edit box and the check list under Wine: types a list of two files and a folder
into the edit box, checks the count in the status line, gives the check list the focus
while it has no current item and finds the dotted focus rectangle on its first row (and
none before), clicks the check box of Hidden and then of Read-only, and reads the
attributes back from disk both as Wine stores them (the user.DOSATTRIB attribute for
Hidden, the write bits for Read-only) and through Wine's own GetFileAttributesW. Then a
path that names nothing, and a file gone since the list was checked. Saves a screenshot
of the window after each step, and checks the drawn check boxes in it."""
import os
import stat
import sys
import time

from keymap import bind_characters
from window import (DIRECTORY, HIDDEN, NO_FILES_TEXT, ROWS, SYSTEM, CAPTION_LEFT, check, dosattrib, failures,
                    red_pixels_in_edit, run, screenshot, settle, started, stop, wine_path)
from window_layout import CLIENT, EDIT_POINT, LIST, ROW

COUNT_TEXT = "3 файл(ов)"
# What the system reports of the window and its controls at start.
WINDOW_FACTS = {
    "caption": "Morvane™",
    "client": f"{CLIENT[0]}x{CLIENT[1]}",
    "sizing-border": "0",
    "maximize-box": "0",
    "minimize-box": "1",
    "system-menu": "1",
    "taskbar-title": "Morvane",
    "edit-limit": str(0x7FFFFFFE),  # what EM_SETLIMITTEXT 0 gives a single-line edit
    "list-item-height": str(ROW),
    "list-border": "0",
    "list-owner-drawn": "1",
    "list-enabled": "0",
    "label": NO_FILES_TEXT,
}


def check_box(shot, session, row):
    """Where the check box of `row` is drawn, (left, top, right, bottom) inclusive: the
    columns from the list's edge on that differ from the list's background, and the
    rows of the item in which they do. None when nothing is drawn there."""
    left, top = session.origin[0] + LIST[0], session.origin[1] + LIST[1] + row * ROW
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
    top = session.origin[1] + LIST[1] + row * ROW
    left = session.origin[0] + LIST[0]
    background = shot.pixel(left, top)
    return [x - left for x in range(left + CAPTION_LEFT, left + LIST[2]) if shot.pixel(x, top) != background]


def is_dotted(dots):
    """Whether `dots` is every other pixel over (nearly) the whole caption column: the
    dotted focus rectangle's top line."""
    span = LIST[2] - CAPTION_LEFT
    return len(dots) >= span // 2 - 1 and all(b - a == 2 for a, b in zip(dots, dots[1:]))


def window_at_start(session):
    check("status line at start", session.until("label", "label") == NO_FILES_TEXT)
    facts = session.facts()
    for name, want in WINDOW_FACTS.items():
        check(f"window {name} is {want!r}", facts.get(name) == want, repr(facts.get(name)))
    # Centred: the frame's middle is the screen's, give or take the pixel an odd size leaves.
    centre2 = [int(v) for v in facts.get("centre2", "0,0").split(",")]
    screen = [int(v) for v in facts.get("screen", "0,0").split(",")]
    check("window centred on the screen", all(abs(c - s) <= 1 for c, s in zip(centre2, screen)),
          f"{centre2} against {screen}")


def focus_without_current_item(session, work):
    """The list has no current item yet. Without the focus its first row carries no
    mark; Shift+Tab from the edit box gives it the focus, and the first row the dotted
    focus rectangle. Space there toggles nothing (seen after the next click)."""
    dots = focus_dots(screenshot(), session, 0)
    check("no focus rectangle on the list without the focus", dots == [], dots)
    session.xdotool("key", "shift+Tab")
    check("with the focus and no current item, the first row has the dotted focus rectangle",
          settle(lambda: is_dotted(focus_dots(screenshot(), session, 0))), focus_dots(screenshot(), session, 0))
    check("and the second row none", focus_dots(screenshot(), session, 1) == [])
    session.save_window(screenshot(), os.path.join(work, "e2e-focus.png"))
    session.xdotool("key", "space")


def clicks_and_space(session, work, paths):
    session.click_check_box(ROWS["Hidden"])
    all_hidden = lambda: all(dosattrib(p) & HIDDEN for p in paths)
    none_hidden = lambda: not any(dosattrib(p) & HIDDEN for p in paths)
    check("Hidden is on disk in user.DOSATTRIB", settle(all_hidden), [dosattrib(p) for p in paths])
    check("Space with no current item set nothing", not any(dosattrib(p) & SYSTEM for p in paths),
          [dosattrib(p) for p in paths])
    hidden = [session.until("attrs", "attrs", wine_path(p)) for p in paths]
    words = [int(h, 16) if h else 0 for h in hidden]
    check("Wine reads Hidden on all three", all(w & HIDDEN for w in words), hidden)
    check("the folder is still a folder", words[2] & DIRECTORY != 0, hidden[2])
    check("status line still counts three files", session.until("label", "label") == COUNT_TEXT)
    # The drawing follows the write; the screen is read until it shows the new states.
    shot, marks = None, {}

    def drawn_checked():
        nonlocal shot, marks
        shot = screenshot()
        marks = {name: dark_pixels_in_box(shot, session, row) for name, row in ROWS.items()}
        return marks["Hidden"] > 5 and marks["System"] == 0 and marks["ReadOnly"] == 0
    check("Hidden drawn checked, System and Read-only not", settle(drawn_checked), marks)
    session.save_window(shot, os.path.join(work, "e2e-hidden.png"))

    session.click_check_box(ROWS["ReadOnly"])
    modes = lambda: [stat.S_IMODE(os.stat(p).st_mode) for p in paths[:2]]
    check("Read-only on disk: no write bits on the files", settle(lambda: all(m & 0o222 == 0 for m in modes())),
          [oct(m) for m in modes()])
    check("Hidden kept by the Read-only write", all_hidden())

    session.click_check_box(ROWS["Hidden"])  # and clear it again
    check("Hidden cleared on disk", settle(none_hidden), [dosattrib(p) for p in paths])
    # The list has the focus now, and Hidden is its current item: Space toggles it.
    session.xdotool("key", "space")
    check("Space sets the current item's bit again", settle(all_hidden), [dosattrib(p) for p in paths])
    session.xdotool("key", "space")
    check("and clears it once more", settle(none_hidden), [dosattrib(p) for p in paths])
    settle(lambda: dark_pixels_in_box(screenshot(), session, ROWS["Hidden"]) == 0)
    shot = screenshot()
    session.save_window(shot, os.path.join(work, "e2e-readonly.png"))
    check("edit text drawn in the normal colour", red_pixels_in_edit(shot, session) == 0)


def missing_path(session, work):
    """A path that names nothing turns the list invalid, and taking it away again valid."""
    session.click(300, EDIT_POINT[1])
    session.xdotool("key", "End")
    session.xdotool("type", "--delay", "30", "|missing")
    check("a missing path shows the failure text", session.until("label", "label", want=NO_FILES_TEXT) == NO_FILES_TEXT)
    facts = session.facts()
    check("and disables the check list", facts.get("list-enabled") == "0", facts.get("list-enabled"))
    check("and turns the edit text red", settle(lambda: red_pixels_in_edit(screenshot(), session) > 20))
    session.save_window(screenshot(), os.path.join(work, "e2e-missing.png"))
    session.xdotool("key", "--delay", "30", *["BackSpace"] * len("|missing"))
    check("taking it away counts the files again", session.until("label", "label", want=COUNT_TEXT) == COUNT_TEXT)
    check("and enables the check list", session.facts().get("list-enabled") == "1")
    check("and the edit text is no longer red", settle(lambda: red_pixels_in_edit(screenshot(), session) == 0))


def file_gone(session, paths, listed):
    """A file gone since the list was checked: a click on a box is refused and disables
    the focused list, whose focus goes to the window, not to the edit box. Keys typed
    then change nothing; Tab leads into the edit box, which selects its whole text."""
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


def edit_scenario(exe, probe, work):
    names = ["первый.txt", "second file.txt", "папка"]
    paths = [os.path.join(work, n) for n in names]
    for p in paths[:2]:
        with open(p, "w") as f:
            f.write("data\n")
    os.mkdir(paths[2])
    listed = "|".join(wine_path(p) for p in paths)

    bind_characters(listed)
    try:
        with started(exe, probe) as session:
            if failures:
                return
            window_at_start(session)
            session.click(*EDIT_POINT)
            session.xdotool("type", "--delay", "60", listed)
            check("edit box holds the typed list", session.until("edit", "edit", want=listed) == listed,
                  session.probe_run("edit")[1])
            check("status line counts three files", session.until("label", "label", want=COUNT_TEXT) == COUNT_TEXT)
            if failures:
                return  # the later steps act on the list typed here
            focus_without_current_item(session, work)
            clicks_and_space(session, work, paths)
            missing_path(session, work)
            file_gone(session, paths, listed)
            stop(session)
    finally:
        for p in paths:
            if os.path.exists(p):
                os.chmod(p, 0o755 if os.path.isdir(p) else 0o644)


if __name__ == "__main__":
    sys.exit(run(edit_scenario))
