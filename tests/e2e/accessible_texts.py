#!/usr/bin/env python3
"""Waits until the running program shows every given text, read through AT-SPI as a screen reader
reads it: each TEXT must be the name of one of its controls or windows (a label, a button, a
message box's text...), in any of its windows.

Usage: accessible_texts.py PID TEXT...   waits up to 30 s; on failure prints what it read."""
import sys
import time

import pyatspi


def find_app(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except Exception:
            pass
    return None


def names(node, out, depth=0):
    if node is None or depth > 30:
        return
    try:
        out.append((node.getRoleName(), node.name))
        # The items of the lists are the entries, not the program's texts.
        if node.getRole() in (pyatspi.ROLE_LIST, pyatspi.ROLE_LIST_BOX, pyatspi.ROLE_TREE,
                              pyatspi.ROLE_TABLE):
            return
        for i in range(node.childCount):
            names(node.getChildAtIndex(i), out, depth + 1)
    except Exception:
        pass


def main():
    pid, wanted = int(sys.argv[1]), sys.argv[2:]
    deadline = time.monotonic() + 30
    seen = []
    while time.monotonic() < deadline:
        seen = []
        names(find_app(pid), seen)
        shown = {name for _, name in seen}
        missing = [text for text in wanted if text not in shown]
        if not missing:
            return 0
        time.sleep(0.2)
    print("FAIL: not read by AT-SPI:", missing, file=sys.stderr)
    for role, name in seen:
        print(f"  seen {role}: {name!r}", file=sys.stderr)
    return 1


sys.exit(main())
