#!/usr/bin/env python3
"""Chooses an item of the running program's open menu through AT-SPI, as a screen reader's user
does: by its name, not by where it stands.

Usage: menu_item.py PID NAME   with a menu of the program open: moves into it with the Down key,
                               finds the enabled item NAME beside the one that took the focus
                               and clicks it where the bus says it is. Waits up to 20 s.

A popup menu is no child of the application on the accessibility bus (Qt leaves popups out of
its windows there); the focus event of its first item leads to it."""
import subprocess
import sys

import pyatspi
from gi.repository import GLib

pid, name = int(sys.argv[1]), sys.argv[2]
result = {"status": 1, "seen": []}


def on_focus(event):
    try:
        if not event.detail1 or event.source.get_process_id() != pid:
            return
        menu = event.source.parent
        for i in range(menu.childCount):
            item = menu.getChildAtIndex(i)
            state = item.getState()
            result["seen"].append((item.name, state.contains(pyatspi.STATE_ENABLED)))
            if item.name == name and state.contains(pyatspi.STATE_ENABLED):
                box = item.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                subprocess.run(["xdotool", "mousemove", str(box.x + box.width // 2),
                                str(box.y + box.height // 2), "click", "1"], check=True)
                result["status"] = 0
                pyatspi.Registry.stop()
                return
    except Exception as error:
        result["seen"].append(repr(error))


def press_down():
    if result["status"] == 0:
        return False
    subprocess.run(["xdotool", "key", "Down"], check=False)
    return True  # again, until the focus comes


def give_up():
    pyatspi.Registry.stop()
    return False


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
GLib.timeout_add(500, press_down)
GLib.timeout_add(20000, give_up)
pyatspi.Registry.start()
if result["status"] != 0:
    print(f"FAIL: no enabled menu item {name!r}; seen (name, enabled):", result["seen"],
          file=sys.stderr)
sys.exit(result["status"])
