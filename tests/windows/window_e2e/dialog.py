#!/usr/bin/env python3
"""The open dialog under Wine: double-clicks the edit box, opens a folder of 600 files
with names of 147 characters (89,000 characters of names, more than the dialog's buffer
holds at first), selects them all and confirms; every path must arrive in the edit box
whole (the dialog's name buffer has to grow) and the status line must count them all."""
import os
import sys

from window import check, failures, run, screenshot, settle, started, stop, wine_path
from window_layout import EDIT_POINT


def dialog_scenario(exe, probe, work):
    folder = os.path.join(work, "many")
    os.makedirs(folder)
    names = [f"{i:04d}-" + "long-file-name-" * 9 + "end.txt" for i in range(600)]
    for name in names:
        open(os.path.join(folder, name), "w").close()
    expected = sorted(wine_path(os.path.join(folder, n)) for n in names)

    with started(exe, probe) as session:
        if failures:
            return
        session.xdotool("mousemove", str(session.origin[0] + EDIT_POINT[0]), str(session.origin[1] + EDIT_POINT[1]),
                        "click", "--repeat", "2", "--delay", "80", "1")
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
        stop(session)


if __name__ == "__main__":
    sys.exit(run(dialog_scenario))
