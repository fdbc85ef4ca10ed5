#!/usr/bin/env python3
"""The command line under Wine: starts the program in a folder with two files on its
command line, one by its full name (Cyrillic, with a space, so quoted) and one by a name
relative to that folder; the edit box must list both as full paths and the status line
count them, and a click on Hidden must reach both on disk. Then starts it with a name
that holds "|": a message box names it and refuses it, and the window starts empty."""
import os
import sys

from window import HIDDEN, NO_FILES_TEXT, ROWS, check, dosattrib, failures, run, settle, started, stop, wine_path


def command_line_scenario(exe, probe, work):
    folder = os.path.join(work, "started here")
    os.makedirs(folder)
    full, relative = os.path.join(work, "первый файл.txt"), "second.txt"
    paths = [full, os.path.join(folder, relative)]
    for p in paths:
        with open(p, "w") as f:
            f.write("data\n")
    listed = "|".join(wine_path(p) for p in paths)

    with started(exe, probe, folder=folder, arguments=[wine_path(full), relative]) as session:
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
        stop(session)
    if failures:
        return

    barred = wine_path(os.path.join(work, "a|b"))
    with started(exe, probe, folder=folder, arguments=[wine_path(full), barred], refused=barred) as session:
        if failures:
            return
        check("after the refusal the edit box is empty", session.until("edit", "edit") == "",
              session.probe_run("edit")[1])
        check("and the status line says no files are listed", session.until("label", "label") == NO_FILES_TEXT)
        stop(session)


if __name__ == "__main__":
    sys.exit(run(command_line_scenario))
