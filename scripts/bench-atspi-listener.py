#!/usr/bin/python3
"""A client of the accessibility bus as a screen reader is one: it listens to the events of every
application (focus, state, children, names) and looks through the desktop's applications now and
then, until it is ended. scripts/bench-app.py runs it beside the app to time a quit as a desktop
with an accessibility aid sees it. Debian's python3 (pyatspi)."""

import sys

import pyatspi
from gi.repository import GLib

EVENTS = ["focus:", "object:state-changed", "object:children-changed", "object:property-change:accessible-name",
          "window:activate"]


def on_event(_event):
    pass


def look_through_applications():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        try:
            application = desktop.getChildAtIndex(index)
            if application is not None:
                application.childCount
        except Exception:
            pass  # an application that left while it was looked at
    return True


def main():
    pyatspi.Registry.registerEventListener(on_event, *EVENTS)
    GLib.timeout_add(500, look_through_applications)
    print("listening", flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    sys.exit(main())
