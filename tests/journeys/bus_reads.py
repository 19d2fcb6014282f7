"""What a read of the app's accessibility tree can fail with, and the reads that say so.

libatspi gives most reads that got no answer in time as values, without an error: a name or a
description as "", a child count as -1, a child as None, a slider's value as whatever its memory
held, and a look-up of an interface (queryText, queryComponent, ...) as NotImplementedError; its
method calls (a role, a text, extents) raise. An empty name is also the app's own answer for an
element it leaves unnamed, so names, descriptions and the list of a window's elements are read here
straight from the bus (Gio), where a call that got no answer raises."""

import os
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

# What the bus raises where the app's answer did not come in time (a busy bus) or was an error (an
# element it no longer answers for). Anything else is a fault of the journey.
READ_ERRORS = (GLib.GError,)


class Unanswered(Exception):
    """The app gave no answer for an element, as libatspi reports one: a defunct state, no child at a
    place of a list, or no interface of the kind asked for."""


class ListChanged(Exception):
    """The app's list of shown elements changed while it was walked: the element at a place is no
    longer the one the list held there as the walk began."""


# Every read of the tree that failed: a reading that meets one is made again whole.
FAILED_READS = READ_ERRORS + (Unanswered, ListChanged)

# How long a call waits for the app's answer, in ms, after its first seconds: libatspi's own 0.8 s
# has an app busy on a loaded machine read again about twice as often (all the journeys side by
# side at 800 and 3000 ms, every core busy). POBBO_JOURNEYS_CALL_TIMEOUT_MS sets it for a measure.
CALL_TIMEOUT_MS = int(os.environ.get("POBBO_JOURNEYS_CALL_TIMEOUT_MS", "3000"))
# How long after an app's start its calls may wait, as libatspi lets them: a starting app is busy.
STARTUP_MS = 15000

ACCESSIBLE = "org.a11y.atspi.Accessible"

Atspi.set_timeout(CALL_TIMEOUT_MS, STARTUP_MS)


def interface(element, kind):
    """The element's interface of a kind ("Component", "Value", "Action", "Text"): where libatspi
    finds none, its look-up of the element's interfaces may have got no answer, so that is a read
    that failed."""
    try:
        return getattr(element, "query" + kind)()
    except NotImplementedError:
        raise Unanswered("no %s interface given for %r" % (kind.lower(), element)) from None


class AccessibilityBus:
    """Calls to the app's elements on the accessibility bus that raise where they got no answer."""

    def __init__(self):
        self._connection = None
        self._app_started = time.monotonic()

    def app_started(self):
        """A new app was started: its calls get the start's allowance, as libatspi's do."""
        self._app_started = time.monotonic()

    def startup_left(self):
        """Seconds left of the start's allowance."""
        return max(0.0, STARTUP_MS / 1000 - (time.monotonic() - self._app_started))

    def _timeout_ms(self):
        since_start = (time.monotonic() - self._app_started) * 1000
        return int(max(CALL_TIMEOUT_MS, STARTUP_MS - since_start))

    def _bus(self):
        if self._connection is None:
            session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
            address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                        GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 10000, None).unpack()[0]
            self._connection = Gio.DBusConnection.new_for_address_sync(
                address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
                None, None)
        return self._connection

    def _call(self, element, interface_name, method, arguments, reply):
        app = element.app
        if app is None:
            raise Unanswered("no application known for %r" % element)
        return self._bus().call_sync(app.bus_name, element.path, interface_name, method, arguments,
                                     GLib.VariantType(reply), Gio.DBusCallFlags.NONE, self._timeout_ms(), None).unpack()

    def _property(self, element, interface_name, name):
        return self._call(element, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (interface_name, name)),
                          "(v)")[0]

    def name(self, element):
        return self._property(element, ACCESSIBLE, "Name")

    def description(self, element):
        return self._property(element, ACCESSIBLE, "Description")

    def current_value(self, element):
        """A slider's value (libatspi reads one it got no answer for as whatever its memory held)."""
        return self._property(element, "org.a11y.atspi.Value", "CurrentValue")

    def children(self, element):
        """Who the element's children are (their paths), in order, as one answer of the app."""
        return [path for _, path in self._call(element, ACCESSIBLE, "GetChildren", None, "(a(so))")[0]]

    @staticmethod
    def path(element):
        return element.path
