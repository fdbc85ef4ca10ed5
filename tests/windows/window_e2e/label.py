#!/usr/bin/env python3
"""The status line under Wine: lists 1, 2, 10 and 100 files in turn, and after each
makes the list invalid and valid again; the status line's pixels must then be those it
showed at start-up, with the same failure text, and those of the count before, whatever
the caption's old width."""
import os
import sys
import time

from window import NO_FILES_TEXT, check, failures, run, screenshot, settle, started, stop
from window_layout import CLIENT, EDIT_POINT, STATUS_STRIP


def label_strip(session):
    """The pixels of the status line's strip, as one tuple."""
    left, top, width, height = STATUS_STRIP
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


def save_client(session, path):
    screenshot().save(path, session.origin[0], session.origin[1], *CLIENT)


def label_scenario(exe, probe, work):
    counts = (1, 2, 10, 100)
    for i in range(max(counts)):
        open(os.path.join(work, str(i)), "w").close()

    # Relative names, taken against the program's current folder, keep the typing short.
    with started(exe, probe, folder=work) as session:
        if failures:
            return
        check("status line at start", session.until("label", "label") == NO_FILES_TEXT)
        at_start = settled_label_strip(session)
        save_client(session, os.path.join(work, "label-start.png"))
        session.click(*EDIT_POINT)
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
                save_client(session, os.path.join(work, f"label-{count}-invalid.png"))
            session.xdotool("key", "BackSpace")
            check(f"{count}: counted again", session.until("label", "label", want=text) == text)
            check(f"{count} files again: the count drawn as before",
                  settle(lambda: label_strip(session) == counted, tries=20))
        stop(session)


if __name__ == "__main__":
    sys.exit(run(label_scenario))
