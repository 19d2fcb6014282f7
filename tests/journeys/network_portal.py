"""The desktop's network monitor portal on the journeys' session bus, so a journey can take the
network away from the app and give it back while the app runs (GLib, and through it Qt's network
information, ask the portal when GTK_USE_PORTAL=1 and GIO_USE_NETWORK_MONITOR=portal).

Prints "ready" once it owns its name; then each line on standard input, "online" or "offline",
sets the network and tells the app."""

import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.NetworkMonitor">
    <method name="GetAvailable"><arg type="b" direction="out"/></method>
    <method name="GetMetered"><arg type="b" direction="out"/></method>
    <method name="GetConnectivity"><arg type="u" direction="out"/></method>
    <method name="GetStatus"><arg type="a{sv}" direction="out"/></method>
    <method name="CanReach">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="b" direction="out"/>
    </method>
    <signal name="changed"/>
    <property name="version" type="u" access="read"/>
  </interface>
</node>
"""
PATH = "/org/freedesktop/portal/desktop"
FULL, LOCAL = 4, 1  # GNetworkConnectivity

state = {"online": True, "connection": None}


def call(connection, sender, path, interface, method, parameters, invocation):
    online = state["online"]
    answers = {
        "GetAvailable": GLib.Variant("(b)", (online,)),
        "GetMetered": GLib.Variant("(b)", (False,)),
        "GetConnectivity": GLib.Variant("(u)", (FULL if online else LOCAL,)),
        "GetStatus": GLib.Variant("(a{sv})", ({"available": GLib.Variant("b", online),
                                               "metered": GLib.Variant("b", False),
                                               "connectivity": GLib.Variant("u", FULL if online else LOCAL)},)),
        "CanReach": GLib.Variant("(b)", (online,)),
    }
    invocation.return_value(answers[method])


def get_property(connection, sender, path, interface, name):
    return GLib.Variant("u", 3)


def acquired(connection, name):
    node = Gio.DBusNodeInfo.new_for_xml(INTERFACE)
    connection.register_object(PATH, node.interfaces[0], call, get_property, None)
    state["connection"] = connection


def named(connection, name):
    print("ready", flush=True)


def command(channel, condition):
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    state["online"] = line.strip() == "online"
    state["connection"].emit_signal(None, PATH, "org.freedesktop.portal.NetworkMonitor", "changed", None)
    state["connection"].flush_sync(None)
    return True


loop = GLib.MainLoop()
Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 acquired, named, lambda *a: loop.quit())
GLib.io_add_watch(sys.stdin.fileno(), GLib.IO_IN | GLib.IO_HUP, command)
loop.run()
