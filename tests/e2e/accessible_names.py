#!/usr/bin/env python3
"""Reads the running program's controls through AT-SPI, as a screen reader does.

Usage: accessible_names.py PID            checks the roles and names of the table below;
       accessible_names.py PID focus NAME waits until the control named NAME has the focus.
Each waits up to 30 s for what it checks."""
import sys
import time

import pyatspi

# (role, name) of every control of the main window a screen reader must be able to name.
EXPECTED = [
    (pyatspi.ROLE_PUSH_BUTTON, "Clear List"),
    (pyatspi.ROLE_PUSH_BUTTON, "Open File"),
    (pyatspi.ROLE_PUSH_BUTTON, "Select All Files"),
    (pyatspi.ROLE_PUSH_BUTTON, "UnSelect All Files"),
    (pyatspi.ROLE_PUSH_BUTTON, "Randomize Music List"),
    (pyatspi.ROLE_PUSH_BUTTON, "Launch Media Player"),
    # The title strip's tiles are buttons too, and the main window a window (not a filler).
    (pyatspi.ROLE_PUSH_BUTTON, "About"),
    (pyatspi.ROLE_PUSH_BUTTON, "Exit Program"),
    (pyatspi.ROLE_FRAME, "Velloren"),
    (pyatspi.ROLE_LIST, "Folders"),
    (pyatspi.ROLE_LIST, "Files"),
    (pyatspi.ROLE_LIST, "Playlist"),
]
# A combo box reads out its current choice as its name; its description says what it is for.
COMBOS = ["Drive", "File Type"]
# The two picture tiles of the title strip: named, whatever role the toolkit gives them.
TILES = ["About", "Exit Program"]


def find_app(pid, deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            app = desktop.getChildAtIndex(i)
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    return None


def walk(node, out, depth=0):
    if node is None or depth > 30:
        return
    try:
        out.append((node.getRole(), node.name, node.getRoleName(), node.description))
        # The items of the lists are not controls; their names are the entries.
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX):
            return
        for i in range(node.childCount):
            walk(node.getChildAtIndex(i), out, depth + 1)
    except Exception:
        pass


def focused_name(node, depth=0):
    """The name of the focused control below node, or None."""
    if node is None or depth > 30:
        return None
    try:
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            # A combo box is known by its description (its name is its current choice).
            if node.getRole() == pyatspi.ROLE_COMBO_BOX:
                return node.description
            return node.name
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX):
            return None
        for i in range(node.childCount):
            name = focused_name(node.getChildAtIndex(i), depth + 1)
            if name is not None:
                return name
    except Exception:
        pass
    return None


def wait_focus(app, name, deadline):
    seen = None
    while time.monotonic() < deadline:
        seen = focused_name(app)
        if seen == name:
            return 0
        time.sleep(0.1)
    print(f"FAIL: the focus is on {seen!r}, not on {name!r}", file=sys.stderr)
    return 1


def main():
    pid = int(sys.argv[1])
    deadline = time.monotonic() + 30
    app = find_app(pid, deadline)
    if app is None:
        print("FAIL: the program never appeared on the accessibility bus", file=sys.stderr)
        return 1
    if len(sys.argv) == 4 and sys.argv[2] == "focus":
        return wait_focus(app, sys.argv[3], deadline)
    found = []
    while time.monotonic() < deadline:
        found = []
        walk(app, found)
        pairs = {(role, name) for role, name, _, _ in found}
        names = {name for _, name, _, _ in found}
        combos = {d for role, _, _, d in found if role == pyatspi.ROLE_COMBO_BOX}
        missing = [e for e in EXPECTED if e not in pairs] + [t for t in TILES if t not in names]
        missing += [c for c in COMBOS if c not in combos]
        if not missing:
            for role, name, role_name, _ in found:
                if name:
                    print(f"{role_name}: {name}")
            return 0
        time.sleep(0.2)
    print("FAIL: not read by AT-SPI:", missing, file=sys.stderr)
    for role, name, role_name, description in found:
        print(f"  seen {role_name}: {name!r} ({description!r})", file=sys.stderr)
    return 1


sys.exit(main())
