"""A stand-in for the app as the journeys read and drive it, on a virtual clock: the players'
overlay (shown, hidden by its idle timer, toggled by a tap on the video) listed on a stand-in
accessibility tree that answers as libatspi does, and a journey desktop whose reads are the real
ones and whose inputs reach the overlay."""

import sys
import time

import pyatspi
from gi.repository import GLib

import desktop
import player_controls


class Failure(Exception):
    pass


class Clock:
    def __init__(self):
        self.now = 1000.0

    def time(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds

    @staticmethod
    def localtime():
        return time.localtime()


class Overlay:
    """The overlay as the app runs it: a tap on the video toggles it (and does nothing while it
    fades); it hides `idle` s after it was shown. An input aimed at a control reaches it while the
    overlay is shown, unless `to_video` (a control that lets touches through): then the video takes
    it and hides the overlay."""

    def __init__(self, clock, shown=False, idle=4.0):
        self.clock, self.idle = clock, idle
        self.shown_at = clock.time() if shown else None
        self.hidden_at = None if shown else clock.time() - 10
        self.to_video = False
        self.inputs = self.taps = 0

    def shown(self):
        if self.shown_at is not None and self.clock.time() - self.shown_at >= self.idle:
            self.hide(self.shown_at + self.idle)
        return self.shown_at is not None

    def hide(self, when):
        self.shown_at, self.hidden_at = None, when

    def tap_video(self):
        self.taps += 1
        if self.shown():
            self.hide(self.clock.time())
        elif self.clock.time() - self.hidden_at >= player_controls.FADE_SECONDS:
            self.shown_at = self.clock.time()

    def input(self):
        """An input aimed at a control; whether it reached it."""
        self.inputs += 1
        if self.to_video:
            self.tap_video()
            return False
        return self.shown()


def no_reply():
    return GLib.GError("Did not receive a reply")


class States:
    def __init__(self, *states):
        self.states = set(states)

    def contains(self, state):
        return state in self.states


class Extents:
    def __init__(self, x, y, width, height):
        self.x, self.y, self.width, self.height = x, y, width, height


class Application:
    bus_name = ":1.42"


class Element:
    """One of the overlay's elements on the bus, named by its label and then its value as the app
    names them ("Programtittel, Tindra"). Read through libatspi while the app does not answer
    (`tree.mute`, or `tree.mute_elements`), it fails as libatspi does: its name and description
    read as "", its state as defunct, and it has no interface of any kind (its role raises). Each
    of `tree.names_unanswered` and `tree.components_unanswered`, while it lasts, takes one read of
    a name (through libatspi or the bus) or of the component interface that gets no answer; while
    `tree.texts_unanswered` lasts, each look-up of its text finds no text interface, as libatspi
    reports an element whose interfaces it asked for and got no answer."""

    paths = 0

    def __init__(self, tree, label, value=""):
        self.tree, self.label, self.value = tree, label, value
        self.app = Application()
        Element.paths += 1
        self.path = "/org/a11y/atspi/accessible/%d" % Element.paths

    def silent(self):
        return self.tree.mute or self.tree.mute_elements

    def spoken(self):
        """The name, as the app gives it; raises where this read of it gets no answer."""
        if self.silent():
            raise no_reply()
        if self.tree.names_unanswered:
            self.tree.names_unanswered -= 1
            raise no_reply()
        return self.label + (", " + self.value if self.value else "")

    @property
    def name(self):
        try:
            return self.spoken()
        except GLib.GError:
            return ""

    @property
    def description(self):
        return ""

    def getState(self):
        if self.silent() or (self not in self.tree.listed() and self.tree.let_go):
            return States(pyatspi.STATE_DEFUNCT)
        if self.tree.overlay.shown():
            return States(pyatspi.STATE_SHOWING, pyatspi.STATE_VISIBLE)
        return States()

    def queryText(self):
        if self.silent() or self.getRoleName() == "slider":
            raise NotImplementedError  # a slider's value is a number
        if self.tree.texts_unanswered:
            self.tree.texts_unanswered -= 1
            raise NotImplementedError
        element = self

        class Text:
            def getText(self, start, end):
                return element.value

        return Text()

    def queryComponent(self):
        if self.silent():
            raise NotImplementedError
        if self.tree.components_unanswered:
            self.tree.components_unanswered -= 1
            raise NotImplementedError
        place = self.tree.listed().index(self) if self in self.tree.listed() else 0

        class Component:
            def getExtents(self, coordinates):
                return Extents(100 * place, 600, 80, 40)

        return Component()

    def getRoleName(self):
        if self.silent():
            raise no_reply()
        return "slider" if self.label == player_controls.SLIDER else "push button"


class Window:
    """The window as libatspi reads it: a count of -1 and no children while the app does not
    answer."""

    def __init__(self, tree):
        self.tree = tree

    @property
    def childCount(self):
        return -1 if self.tree.mute else len(self.tree.listed())

    def getChildAtIndex(self, index):
        if self.tree.mute:
            return None
        for what in self.tree.on_child.pop(index, []):
            what()
        listed = self.tree.listed()
        return listed[index] if index < len(listed) else None


class Bus:
    """The stand-in's answers to the reads made straight on the bus: each raises where the app
    does not answer. Listing the window's elements takes `tree.read_seconds` of the clock."""

    def __init__(self, tree):
        self.tree = tree

    def name(self, element):
        return element.spoken()

    def description(self, element):
        element.spoken()
        return ""

    def current_value(self, element):
        element.spoken()
        return 0.5

    def children(self, window):
        self.tree.overlay.clock.sleep(self.tree.read_seconds)
        self.tree.happen()
        if self.tree.mute:
            raise no_reply()
        return [element.path for element in self.tree.listed()]

    @staticmethod
    def path(element):
        return element.path


class Tree:
    """What the app lists: the overlay's elements while it is shown, and a title always there,
    less those `gone`. `mute` makes every read fail; `mute_elements` only the reads of elements;
    `let_go` makes the overlay's elements, once hidden, answer no more (their views gone). Each
    listing of the window's elements takes `read_seconds`; `at(when, what)` makes something happen
    in the app at a time of the clock, `as_walked(index, what)` as a walk reads that place of the
    list."""

    def __init__(self, overlay):
        self.overlay = overlay
        self.mute = self.mute_elements = self.let_go = False
        self.texts_unanswered = self.names_unanswered = self.components_unanswered = 0
        self.read_seconds = 0.0
        self.title = Element(self, "Programtittel", "Tindra i Trollskogen")
        self.controls = [Element(self, player_controls.SLIDER), Element(self, "Lukk")]
        self.gone = []
        self.window = Window(self)
        self.events = []
        self.on_child = {}

    def at(self, when, what):
        self.events.append((when, what))

    def as_walked(self, index, what):
        self.on_child.setdefault(index, []).append(what)

    def happen(self):
        now = self.overlay.clock.time()
        for event in [e for e in self.events if e[0] <= now]:
            self.events.remove(event)
            event[1]()

    def listed(self):
        shown = ([self.title] + self.controls) if self.overlay.shown() else [self.title]
        return [element for element in shown if element not in self.gone]


class Process:
    pid = 4242

    def poll(self):
        return None


class Desktop(desktop.Desktop):
    """The journeys' desktop with its own reads, over the stand-in tree; a tap goes to the video."""

    def __init__(self, tree):
        self.tree = tree
        self.bus = Bus(tree)
        self.app = Process()
        self.journey, self.step = "stand-in", 0
        self.notes = []

    def window(self, timeout=40):
        return self.tree.window

    def tap_at(self, x, y):
        self.tree.overlay.tap_video()
        desktop.time.sleep(0.3)

    def note(self, message):
        self.notes.append(message)

    def fail(self, message):
        raise Failure(message)


def on_virtual_clock(test):
    """Runs the rule and the desktop's reads on a virtual clock for one test case; the clock."""
    clock = Clock()
    modules = [player_controls, desktop] + [sys.modules[name] for name in ("journey_watching",) if name in sys.modules]
    saved = [module.time for module in modules]
    for module in modules:
        module.time = clock

    def restore():
        for module, was in zip(modules, saved):
            module.time = was

    test.addCleanup(restore)
    return clock
