#!/usr/bin/env python3
"""The real program as assistive technology sees it: read through AT-SPI (pyatspi) in a
virtual X server with its own D-Bus session, the program's accessibility bridge on.

Starts the program with one fresh file on its command line and reads the tree: the
window is a frame; the check list, named «Атрибуты», a list of four selectable check
boxes named by their captions, only Archive checked; the edit box named, its description
the status line, an editable text. Then clicks
the Hidden box with xdotool, hears the "checked" state change and the item's focus, and
reads Hidden checked, selected and focused; adds a second, plain file to the list and
reads Hidden mixed ("indeterminate") and the new count in the description; toggles System
through its action. Then, in the edit box, hears a typed character inserted, a word erased
and all selected as text events, and edits it as a screen reader does (delete, insert,
cut, paste); and with a listed file gone, a click on a box is refused,
the focus leaves the list for no control, and a key typed then leaves the text as it was.

Last, the same keys typed into the edit box and into Qt's own line edit (LINE_EDIT_PROBE)
holding the same text must be heard alike.

Usage (inside xvfb-run and dbus-run-session):
    accessibility_e2e.py PROGRAM ATTRIBUTE_WORD_TOOL LINE_EDIT_PROBE
Exits 77 (skipped) where the temporary folder keeps no attribute words.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

import pyatspi
from gi.repository import GLib

from keymap import bind_characters
from verdicts import check, failures, finish
from window_layout import EDIT_POINT, LIST, ROW

CAPTIONS = ["Системный", "Скрытый", "Только для чтения", "Архивный"]
HIDDEN_ROW = 1
EDIT_NAME = "Список файлов"
TYPED_CYRILLIC = "ж"  # a character off the virtual X server's keyboard map, typed into the edit box
TRIES = 200  # looks a tenth of a second apart before a step gives up

heard = []  # (event type, source name, detail1) in the order they came
texts = []  # (event type, offset, length, text) of the edit box's text events


def pump():
    """Lets the events that came in reach the listener."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def until(condition):
    """Whether `condition` holds within TRIES looks; the program answers in its own time."""
    for _ in range(TRIES):
        pump()
        if condition():
            return True
        time.sleep(0.1)
    return False


def listen(event):
    heard.append((event.type, event.source.name if event.source else None, event.detail1))


def listen_text(event):
    data = event.any_data if isinstance(event.any_data, str) else None
    texts.append((str(event.type), event.detail1, event.detail2, data))


def edit_text(edit):
    text = edit.queryText()
    return text.getText(0, text.characterCount)


def states(accessible):
    accessible.clear_cache()
    return {pyatspi.stateToString(s) for s in accessible.getState().getStates()}


def item_states(items):
    """Each item's check state as a letter: C checked, M mixed, U neither."""
    letters = ""
    for item in items:
        s = states(item)
        letters += "M" if "indeterminate" in s else "C" if "checked" in s else "U"
    return letters


def word_has(wordtool, path, bit):
    """Whether the file's word, read from disk, has `bit`; an unreadable word has none."""
    word = int(subprocess.run([wordtool, path], capture_output=True, text=True).stdout.split()[0], 16)
    return word != 0xFFFFFFFF and word & bit != 0


def find(accessible, role):
    """The first descendant with `role`, depth first."""
    for child in accessible:
        if child is None:
            continue
        if child.getRole() == role:
            return child
        found = find(child, role)
        if found is not None:
            return found
    return None


def application():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "Morvane":
            return app
    return None


# Keys a user edits with, each heard from the program's edit box and from Qt's own line
# edit holding the same text, which must agree: the caret moved, characters typed and
# erased on either side, all selected, a selection made and typed over, and erased.
SPOKEN_KEYS = [["key", "End"], ["type", "x"], ["key", "BackSpace"], ["key", "Left"], ["key", "Delete"],
               ["key", "ctrl+a"], ["key", "Right"], ["key", "shift+Left"], ["type", "z"], ["key", "shift+Home"],
               ["key", "Delete"], ["type", "q"], ["key", "BackSpace"]]
spoken = []  # (event type, offset, length, text) of the text events heard


def listen_spoken(event):
    data = event.any_data if isinstance(event.any_data, str) else None
    spoken.append((str(event.type), event.detail1, event.detail2, data))


def settled(events):
    """The events once none has come for half a second (three seconds at most)."""
    count, quiet = -1, 0
    for _ in range(30):
        pump()
        quiet = quiet + 1 if len(events) == count else 0
        count = len(events)
        if quiet >= 5:
            break
        time.sleep(0.1)
    return list(events)


def heard_keys(command, title, click):
    """What the text events say of each of SPOKEN_KEYS in the program `command` starts,
    its window found by `title`; `click`, where given, is where in the window the edit
    box takes the focus."""
    process = subprocess.Popen(command, env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
    try:
        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", title],
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=False)
        subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
        if click:
            subprocess.run(["xdotool", "mousemove", "--window", window, str(click[0]), str(click[1]), "click", "1"],
                           check=True)
        time.sleep(2)  # the bridge registers the new program
        settled(spoken)
        heard = []
        for key in SPOKEN_KEYS:
            spoken.clear()
            subprocess.run(["xdotool", *key], check=True)
            heard.append(settled(spoken))
        return heard
    finally:
        process.terminate()
        process.wait(timeout=30)


def main():
    program, wordtool, line_edit = sys.argv[1:4]
    work = tempfile.mkdtemp()
    app_process = None
    try:
        one, two = os.path.join(work, "one"), os.path.join(work, "two")
        for path in (one, two):
            with open(path, "w") as f:
                f.write("morvane\n")
        words = subprocess.run([wordtool, one], capture_output=True, text=True, check=True).stdout
        if words.startswith("0xffffffff"):
            print(f"SKIP: {work} keeps no attribute words (no user xattrs on its file system)")
            return 77

        pyatspi.Registry.registerEventListener(listen, "object:state-changed:checked",
                                               "object:state-changed:focused")
        pyatspi.Registry.registerEventListener(listen_text, "object:text-changed:insert", "object:text-changed:delete",
                                               "object:text-selection-changed")
        bind_characters(TYPED_CYRILLIC)
        app_process = subprocess.Popen([program, one],
                                       env=dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1"))
        check("the program appears on the accessibility bus", until(lambda: application() is not None))
        if failures:
            return 1
        app = application()
        frame = find(app, pyatspi.ROLE_FRAME)
        check("the window is a frame", frame is not None and frame.name == "Morvane™",
              frame and (frame.getRoleName(), frame.name))
        if failures:
            return 1
        check_list = find(frame, pyatspi.ROLE_LIST)
        check("the check list is a list", check_list is not None)
        if failures:
            return 1
        check("named «Атрибуты»", check_list.name == "Атрибуты", check_list.name)
        items = list(check_list)
        check("of four check boxes", [i.getRole() for i in items] == [pyatspi.ROLE_CHECK_BOX] * 4,
              [i.getRoleName() for i in items])
        check("named by their captions", [i.name for i in items] == CAPTIONS, [i.name for i in items])
        check("only Archive checked on a fresh file", until(lambda: item_states(items) == "UUUC"),
              item_states(items))
        edit = find(frame, pyatspi.ROLE_TEXT)
        check("the edit box is named", edit is not None and edit.name == EDIT_NAME, edit and edit.name)
        check("and described by the status line", edit is not None and edit.description == "1 файл(ов)",
              edit and edit.description)
        # Qt's bridge tells no "single line" of any text; a one-line text is one that is
        # not multi-line.
        check("an editable one-line text", edit is not None and "editable" in states(edit)
              and "multi line" not in states(edit), edit and states(edit))

        window = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "Morvane"],
                                capture_output=True, text=True, timeout=30).stdout.split()[0]
        geometry = subprocess.run(["xwininfo", "-id", window], capture_output=True, text=True).stdout
        left = int(next(l.split()[-1] for l in geometry.splitlines() if "Absolute upper-left X" in l))
        top = int(next(l.split()[-1] for l in geometry.splitlines() if "Absolute upper-left Y" in l))

        hidden = items[HIDDEN_ROW]
        heard.clear()
        subprocess.run(["xdotool", "mousemove", str(left + LIST[0] + 5),
                        str(top + LIST[1] + HIDDEN_ROW * ROW + ROW // 2), "click", "1"], check=True)
        check("a click on the Hidden box is heard as its check",
              until(lambda: ("object:state-changed:checked", "Скрытый", 1) in heard), heard)
        check("and as its focus", until(lambda: ("object:state-changed:focused", "Скрытый", 1) in heard), heard)
        # Whatever the list's own focus event does, the item is the last to get the focus.
        last_focus = lambda: [e for e in heard if e[0] == "object:state-changed:focused" and e[2] == 1][-1:]
        check("which it keeps", until(lambda: last_focus() == [("object:state-changed:focused", "Скрытый", 1)]),
              heard)
        check("the tree reads Hidden checked", until(lambda: item_states(items) == "UCUC"), item_states(items))
        check("selected and focused", {"selected", "focused"} <= states(hidden), states(hidden))
        check("no other item selected", all("selected" not in states(i) for i in items if i != hidden))
        check("every item selectable", all("selectable" in states(i) for i in items), [states(i) for i in items])
        check("the file is hidden on disk", word_has(wordtool, one, 0x2))

        # The second file is not hidden: with both listed, Hidden is mixed.
        heard.clear()
        subprocess.run(["xdotool", "mousemove", str(left + EDIT_POINT[0]), str(top + EDIT_POINT[1]), "click", "1"],
                       check=True)
        subprocess.run(["xdotool", "key", "End"], check=True)
        subprocess.run(["xdotool", "type", "--delay", "5", "|" + two], check=True)
        check("with a plain file added, the tree reads Hidden mixed", until(lambda: item_states(items) == "UMUC"),
              item_states(items))
        check("and hears its check go", ("object:state-changed:checked", "Скрытый", 0) in heard, heard)
        check("the description follows the status line", until(lambda: edit.description == "2 файл(ов)"),
              edit.description)

        # A screen reader's toggle of System, through the item's action, sets it on both.
        system = items[0]
        action = system.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        check("an item offers its toggle action", "Toggle" in names, names)
        if "Toggle" in names:
            action.doAction(names.index("Toggle"))
            check("the toggle reads System checked", until(lambda: item_states(items) == "CMUC"), item_states(items))
            system_on = [word_has(wordtool, path, 0x4) for path in (one, two)]
            check("and puts System on both files on disk", system_on == [True, True], system_on)

        # The edit box tells what each key does to its text, in characters.
        listed = one + "|" + two
        # Away from the last click on the box, and after the double-click time, which
        # would open the dialog.
        time.sleep(1)
        subprocess.run(["xdotool", "mousemove", str(left + 200), str(top + EDIT_POINT[1]), "click", "1"], check=True)
        subprocess.run(["xdotool", "key", "End"], check=True)
        texts.clear()
        subprocess.run(["xdotool", "type", TYPED_CYRILLIC + "x"], check=True)
        check("typed characters are heard inserted where they went, counted in characters",
              until(lambda: ("object:text-changed:insert", len(listed) + 1, 1, "x") in texts)
              and ("object:text-changed:insert", len(listed), 1, "ж") in texts, texts)
        texts.clear()
        subprocess.run(["xdotool", "key", "ctrl+BackSpace"], check=True)
        check("a word erased is heard deleted, with its text",
              until(lambda: ("object:text-changed:delete", len(listed) - 3, 5, "twoжx") in texts), texts)
        subprocess.run(["xdotool", "type", "two"], check=True)
        check("the list is typed back", until(lambda: edit_text(edit) == listed), edit_text(edit))
        texts.clear()
        subprocess.run(["xdotool", "key", "ctrl+a"], check=True)
        check("selecting all is heard", until(lambda: any(t[0] == "object:text-selection-changed" for t in texts)),
              texts)
        selection = edit.queryText().getSelection(0)
        check("and reads as the whole text selected", tuple(selection) == (0, len(listed)), selection)

        # A screen reader edits the text as typing would: the list follows each edit.
        editable = edit.queryEditableText()
        editable.deleteText(len(one), len(listed))
        check("a screen reader's delete takes the second path away", until(lambda: edit_text(edit) == one),
              edit_text(edit))
        check("and the list is checked again", until(lambda: edit.description == "1 файл(ов)"), edit.description)
        editable.insertText(len(one), "|" + two, len(two) + 1)
        check("its insert puts it back", until(lambda: edit_text(edit) == listed), edit_text(edit))
        check("and both are counted", until(lambda: edit.description == "2 файл(ов)"), edit.description)
        # Cut and paste go through the same edits, by way of the clipboard.
        editable.cutText(len(one), len(listed))
        check("a screen reader's cut takes the second path away", until(lambda: edit_text(edit) == one),
              edit_text(edit))
        editable.pasteText(len(one))
        check("and its paste puts it back", until(lambda: edit_text(edit) == listed), edit_text(edit))

        # A file gone since the list was checked: a click on a box writes nothing, the list
        # is disabled, and the focus it had goes to no control. The next key changes nothing.
        check("the list is enabled again", until(lambda: "enabled" in states(check_list)), states(check_list))
        os.remove(two)
        subprocess.run(["xdotool", "mousemove", str(left + LIST[0] + 5),
                        str(top + LIST[1] + HIDDEN_ROW * ROW + ROW // 2), "click", "1"], check=True)
        check("a click with a file gone is refused", until(lambda: "enabled" not in states(check_list)),
              states(check_list))
        check("the edit box has not taken the focus", "focused" not in states(edit), states(edit))
        subprocess.run(["xdotool", "type", "z"], check=True)
        subprocess.run(["xdotool", "key", "BackSpace"], check=True)
        time.sleep(0.5)
        pump()
        check("and the next keys leave its text as it was", edit_text(edit) == listed, edit_text(edit))
        app_process.terminate()
        app_process.wait(timeout=30)
        app_process = None

        # The edit box says what Qt's own line edit says of the same keys on the same text.
        pyatspi.Registry.registerEventListener(listen_spoken, "object:text-changed:insert",
                                               "object:text-changed:delete", "object:text-selection-changed",
                                               "object:text-caret-moved")
        ours = heard_keys([program, one], "Morvane", EDIT_POINT)
        qts = heard_keys([line_edit, one], "LineEditProbe", None)
        for key, our, qt in zip(SPOKEN_KEYS, ours, qts):
            # Each of the keys is heard from Qt's line edit: none passes by both being silent.
            check(f"{' '.join(key)} is heard as from Qt's line edit", our == qt and qt != [], f"{our} against {qt}")
    finally:
        if app_process is not None:
            app_process.terminate()
            app_process.wait(timeout=30)
        shutil.rmtree(work, ignore_errors=True)
    return finish("the window reads right through AT-SPI")


if __name__ == "__main__":
    sys.exit(main())
