"""The desktop a journey runs on: a virtual X server, the loopback catalogue server and the app,
found and driven through the accessibility bus (AT-SPI) and real X input."""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import pyatspi

from bus_reads import FAILED_READS, READ_ERRORS, AccessibilityBus, ListChanged, Unanswered, interface


class JourneyFailure(Exception):
    pass


class UnreadableTree(JourneyFailure):
    """A reading that failed every time, raised as it is (no picture, no second reading of the
    screen) where a failure is already being reported or is what a step looks for."""


# A reading that fails is made again this many times in all, this far apart, before the step fails.
READ_TRIES = 4
READ_SPACING = 0.3

# The role of the app's only elements without a text interface (their value is a number).
SLIDER_ROLE = "slider"


def stored(data_root, query):
    """Rows of the app's store under a data root (none before the store exists)."""
    path = os.path.join(data_root, "Documents", "PobboModel.sqlite")
    if not os.path.exists(path):
        return []
    with sqlite3.connect(path) as db:
        return db.execute(query).fetchall()


def pixels(png, extents):
    """The RGB pixels of a rectangle (x, y, width, height) of a picture, row by row."""
    x, y, width, height = extents
    raw = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", png, "-vf", "crop=%d:%d:%d:%d" % (width, height, x, y),
                          "-f", "rawvideo", "-pix_fmt", "rgb24", "-"], capture_output=True, check=True).stdout
    flat = [tuple(raw[i:i + 3]) for i in range(0, len(raw), 3)]
    return [flat[row * width:(row + 1) * width] for row in range(height)]


def distance(a, b):
    return sum(abs(p - q) for p, q in zip(a, b))


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _XEvent(ctypes.Union):
    _fields_ = [("xclient", _ClientMessage), ("pad", ctypes.c_long * 24)]


def send_delete_window(window):
    """What a window manager sends a window whose close button was pressed: the client message
    WM_PROTOCOLS / WM_DELETE_WINDOW."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.POINTER(_XEvent)]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(os.environ["DISPLAY"].encode())
    if not display:
        raise JourneyFailure("cannot open the X display to close a window")
    try:
        event = _XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0  # CurrentTime
        x11.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x11.XFlush(display)
    finally:
        x11.XCloseDisplay(display)


class Desktop:
    """One X server and one catalogue server, shared by the journeys; each journey starts apps."""

    # Readings that failed and were made again, counted for the run's log.
    readings_made_again = 0

    def __init__(self, build_dir, out_dir):
        self.bus = AccessibilityBus()
        self.build_dir = os.path.abspath(build_dir)
        self.out_dir = out_dir
        self.step = 0
        self.journey = "setup"
        self.processes = []
        self._start_x()
        self.start_server()

    # -- processes ------------------------------------------------------------------------------

    def _start_x(self):
        read_end, write_end = os.pipe()
        self.x = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                                   "-nolisten", "tcp"], pass_fds=(write_end,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        if not number:
            raise JourneyFailure("the virtual X server did not start")
        os.environ["DISPLAY"] = ":" + number

    def start_server(self, port=0):
        self.server_log = tempfile.NamedTemporaryFile(prefix="catalogue-", suffix=".log", delete=False)
        self.server = subprocess.Popen([os.path.join(self.build_dir, "tools/catalogue-server/pobbo-catalogue-server"),
                                        "--port", str(port), "--streams", os.path.join(self.build_dir, "test-streams"),
                                        "--on-air"], stdout=self.server_log, stderr=subprocess.STDOUT)
        deadline = time.time() + 10
        while time.time() < deadline:
            with open(self.server_log.name) as log:
                for word in log.read().split():
                    if word.startswith("http://127.0.0.1:"):
                        self.base = word.rstrip("/") + "/"
                        return
            time.sleep(0.1)
        raise JourneyFailure("the catalogue server did not start")

    def stop_server(self):
        self.server.terminate()
        self.server.wait(10)

    def port(self):
        return int(self.base.rsplit(":", 1)[1].strip("/"))

    def start_app(self, data_root, *arguments, environment_extra=None):
        environment = dict(os.environ)
        base = self.base
        environment.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "POBBO_CATALOGUE_BASE_URL": base + "v1/",
            "POBBO_MEDIA_ELEMENT_BASE_URL": base + "mediaelement/",
            "POBBO_IMAGE_SERVICE_BASE_URL": base + "images",
            "POBBO_ANALYTICS_ENDPOINT": base + "collect",
            "POBBO_APP_USAGE_ENDPOINT": base + "measurement/app-usage",
            "POBBO_STREAMING_METER_ENDPOINT": base + "measurement/streaming",
            "POBBO_QOS_ENDPOINT": base + "qos",
            "POBBO_CRASH_REPORT_ENDPOINT": base + "crash-reports",
        })
        environment.update(environment_extra or {})
        log = open(os.path.join(self.out_dir, "%s-app.log" % self.journey), "a")
        app = subprocess.Popen([os.path.join(self.build_dir, "src/pobbo"), "--data-root=" + data_root] + list(arguments),
                               env=environment, stdout=log, stderr=subprocess.STDOUT)
        self.processes.append(app)
        self.app = app
        self.bus.app_started()
        self.window()  # up on the bus
        return app

    def stop_app(self, sig=signal.SIGTERM):
        if self.app.poll() is None:
            self.app.send_signal(sig)
            try:
                self.app.wait(30)
            except subprocess.TimeoutExpired:
                self.app.kill()
                self.app.wait()
        self.processes.remove(self.app)

    def close_window(self, timeout=30):
        """Closes the app's window as a window manager's close button does (WM_DELETE_WINDOW) and
        waits for the app to end; its exit status."""
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.app.pid)],
                               capture_output=True, text=True).stdout.split()
        if not found:
            self.fail("the app's window is not on the X server")
        send_delete_window(int(found[0]))
        try:
            self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            self.fail("the app did not end within %d s of its window being closed" % timeout)
        self.processes.remove(self.app)
        return self.app.returncode

    def close(self):
        for process in self.processes:
            process.kill()
        self.server.kill()
        self.x.kill()

    # -- what the accessibility bus shows ----------------------------------------------------------

    def window(self, timeout=40):
        """The app's window on the accessibility bus, found once for each app started (a look-up
        through the desktop's applications costs a round trip to each)."""
        if self.app.poll() is not None:
            self.fail("the app ended (status %s)" % self.app.returncode)
        known = getattr(self, "_window", None)
        if known is not None and known[0] == self.app.pid:
            return known[1]
        deadline = time.time() + timeout
        while time.time() < deadline:
            if self.app.poll() is not None:
                self.fail("the app ended (status %s)" % self.app.returncode)
            try:
                desktop = pyatspi.Registry.getDesktop(0)
                applications = [desktop.getChildAtIndex(index) for index in range(desktop.childCount)]
            except READ_ERRORS:
                applications = []  # the registry did not answer: asked again
            for application in applications:
                # A count or a child libatspi got no answer for reads as -1 or None: asked again.
                try:
                    if application is None or application.get_process_id() != self.app.pid or application.childCount < 1:
                        continue
                    window = application.getChildAtIndex(0)
                except READ_ERRORS:
                    continue  # an application that left the bus or does not answer: ours is asked again
                if window is not None:
                    self._window = (self.app.pid, window)
                    return window
            time.sleep(0.2)
        self.fail("the app's window did not reach the accessibility bus")

    def read_tree(self, what, reading):
        """One reading of the app's tree, `reading()`, made again whole while it fails (an answer
        lost or late on a busy bus, an element that left the tree while it was read: the next walk
        does not list it; a list that changed under the walk), failing the step with the error once
        it has failed READ_TRIES times. A failed read never counts as an element not shown; errors
        of the journey's own code are not caught."""
        started = time.time()
        for attempt in range(READ_TRIES):
            try:
                return reading()
            except FAILED_READS as error:
                last = error
            if attempt + 1 < READ_TRIES:
                self.readings_made_again += 1
                time.sleep(READ_SPACING)
        message = "%s: the app's accessibility tree could not be read (%d tries over %.1f s): %s: %s" % (
            what, READ_TRIES, time.time() - started, type(last).__name__, last)
        if getattr(self, "_failing", False):
            raise UnreadableTree(message)
        self.fail(message)

    def _listing(self):
        """The window and who it lists now (their paths, in order), read in one answer of the app."""
        window = self.window()
        listed = self.bus.children(window)
        if not listed:
            # Nothing shown, or a window object the app no longer lists anything under: found again.
            self._window = None
            window = self.window()
            listed = self.bus.children(window)
        return window, listed

    def walk(self):
        """The window's elements one by one, as the app listed them at the walk's start (it lists
        only what is shown: neither hidden nor faded out, nor covered by another screen), read from
        the bus only as far as a look-up needs. Who is listed comes in one answer, and each element
        the walk gives is checked to be the one listed at its place: a list that changed under the
        walk raises, whatever its length now, as does a read that fails. Used inside read_tree,
        which reads the whole walk again."""
        window, listed = self._listing()
        for index, path in enumerate(listed):
            child = window.getChildAtIndex(index)
            if child is None:
                raise Unanswered("no element given at place %d of the %d listed" % (index, len(listed)))
            if self.bus.path(child) != path:
                raise ListChanged("place %d of the %d listed holds another element than as the walk began"
                                  % (index, len(listed)))
            yield child

    def elements(self):
        return self.read_tree("the shown elements", lambda: list(self.walk()))

    def first(self, test):
        """The first element shown that passes the test, or None when a whole reading found none:
        the look-up stops there."""
        return self.read_tree("a look for an element", lambda: next((e for e in self.walk() if test(e)), None))

    def by_label(self):
        """The elements shown now by label, read in one walk."""
        def look():
            shown = {}
            for element in self.walk():
                shown.setdefault(self.label(element), element)
            return shown

        return self.read_tree("the shown elements by label", look)

    def count_named(self, start):
        """How many elements shown now have a name that starts so (one reading)."""
        return self.read_tree("the elements named %s..." % start,
                              lambda: sum(1 for e in self.walk() if self.name(e).startswith(start)))

    def listed(self, element):
        """Whether the app lists the element now (one answer; raises where a read fails)."""
        return self.bus.path(element) in self._listing()[1]

    def read_element(self, element, reading, what="an element found earlier"):
        """`reading(element)` for an element found earlier, or None where the element is gone: the
        app's list, read whole, no longer holds it. A read that fails while the app still lists it
        is made again, and fails the step if it keeps failing."""
        def look():
            try:
                return (reading(element),)
            except FAILED_READS:
                if not self.listed(element):
                    return None
                raise

        found = self.read_tree(what, look)
        return None if found is None else found[0]

    def read_value(self, element, what="what an element found earlier says"):
        """The value of an element found earlier, read now, or None where the app no longer lists
        it."""
        return self.read_element(element, self.value, what)

    @staticmethod
    def shown_state(element):
        """Whether the app says the element is shown now (a view hidden, faded out or gone is
        neither visible nor showing); raises where the app gave no answer."""
        state = element.getState()
        if state.contains(pyatspi.STATE_DEFUNCT):
            raise Unanswered("no answer for the state of %r" % element)
        return state.contains(pyatspi.STATE_SHOWING) and state.contains(pyatspi.STATE_VISIBLE)

    def showing(self, element):
        """Whether an element found earlier is still shown: the app's own state for it now, and not
        shown where the app no longer lists it."""
        return bool(self.read_element(element, self.shown_state, "whether an element is shown"))

    def names(self):
        return self.read_tree("what the shown elements say", lambda: [self.reading(element) for element in self.walk()])

    def silent(self):
        """The elements shown that a screen reader would announce with nothing to say."""
        return self.read_tree("the silent elements", lambda: [
            e.getRoleName() + " at %r" % (self.extents_now(e),) for e in self.walk()
            if not self.name(e).strip() and not self.value(e).strip()])

    # The reads below raise where they fail: for use inside a reading (read_tree, read_element).

    def name(self, element):
        """The element's name: an empty one is the app's own answer, as a read that got no answer
        raises (libatspi's `name` gives "" for both)."""
        return self.bus.name(element)

    def description(self, element):
        """What the reader says after the name and value (the hint, or labels inside)."""
        return self.bus.description(element)

    @staticmethod
    def value(element):
        """What is written inside an element (its value, as AT-SPI text). Every element the app
        lists has a text interface but its sliders: libatspi also reports none where its look-up
        of an element's interfaces got no answer."""
        try:
            text = element.queryText()
        except NotImplementedError:
            role = element.getRoleName()
            if role == SLIDER_ROLE:
                return ""
            raise Unanswered("no text interface given for a %s" % role) from None
        return text.getText(0, -1)

    def slider_value(self, element):
        """Where a slider stands (its value as a number)."""
        return self.bus.current_value(element)

    @staticmethod
    def action(element):
        return interface(element, "Action")

    def label(self, element):
        """What the app calls an element: its name without the value a reader says after it
        ("Cell1" of "Cell1, Tindra")."""
        return self.label_and_value(element)[0]

    def label_and_value(self, element):
        value = self.value(element)
        collapsed = " ".join(value.split())
        name = self.name(element)
        if collapsed and name.endswith(", " + collapsed):
            return name[:-len(collapsed) - 2], value
        return name, value

    def reading(self, element):
        """What a screen reader says: the label, then the value."""
        label, value = self.label_and_value(element)
        return label + (" / " + value if value else "")

    def named(self, element, name, prefix=False):
        """Whether the element's label, whole name or value is that name (or starts with it)."""
        matches = (lambda t: t.startswith(name)) if prefix else (lambda t: t == name)
        whole = self.name(element)
        if matches(whole):
            return True
        value = self.value(element)
        collapsed = " ".join(value.split())
        label = whole[:-len(collapsed) - 2] if collapsed and whole.endswith(", " + collapsed) else whole
        return matches(label) or matches(value)

    @staticmethod
    def extents_now(element):
        """Where the element is (x, y, width, height)."""
        e = interface(element, "Component").getExtents(pyatspi.DESKTOP_COORDS)
        return (e.x, e.y, e.width, e.height)

    # -- looks that wait ---------------------------------------------------------------------------

    def find(self, name, role=None, timeout=30, prefix=False):
        """The element shown with that label, name or value (or starting with it), waiting for it."""
        deadline = time.time() + timeout
        while True:
            element = self.first(lambda e: self.named(e, name, prefix) and (role is None or e.getRoleName() == role))
            if element is not None:
                return element
            if time.time() > deadline:
                self.fail("no element named %r%s" % (name, " (" + role + ")" if role else ""))
            time.sleep(0.2)

    def shows(self, name, prefix=False):
        """Whether an element of that name is shown now (one look at the tree)."""
        return self.first(lambda e: self.named(e, name, prefix)) is not None

    def wait_gone(self, name, timeout=30):
        deadline = time.time() + timeout
        while self.shows(name):
            if time.time() > deadline:
                self.fail("%r is still shown" % name)
            time.sleep(0.2)

    def wait_for(self, what, condition, timeout=30):
        deadline = time.time() + timeout
        while not condition():
            if time.time() > deadline:
                self.fail("waited in vain for " + what)
            time.sleep(0.2)

    def note(self, message):
        """A line in the run's log about this step (a step made again, and why)."""
        print("  %s, step %d: %s" % (self.journey, self.step, message), flush=True)

    def extents(self, element):
        """Where an element found earlier is now (x, y, width, height), read again while the read
        fails; the step fails where the app no longer lists it."""
        found = self.read_element(element, self.extents_now, "where an element is")
        if found is None:
            self.fail("%r, found earlier, is no longer shown" % element)
        return found

    def centre(self, element):
        x, y, width, height = self.extents(element)
        return x + width // 2, y + height // 2

    # -- real input -------------------------------------------------------------------------------

    def settled(self, name, role=None, prefix=False, timeout=20):
        """The element once it stands still (screens slide and zoom in): its place read again
        until two readings a moment apart agree."""
        element = self.find(name, role, prefix=prefix)
        last = None
        deadline = time.time() + timeout
        while time.time() < deadline:
            now = self.read_element(element, lambda e: self.extents_now(e) if self.shown_state(e) and self.named(e, name, prefix) else None)
            if now is None:
                # Gone, or its view now shows something else (a list reuses its cells).
                element, last = self.find(name, role, prefix=prefix), None
                continue
            if now == last:
                return element
            last = now
            time.sleep(0.15)
        self.fail("%r does not stand still" % name)

    def click(self, name, role=None, prefix=False):
        self.click_element(self.settled(name, role, prefix=prefix))

    def click_element(self, element):
        """A click at once at the centre of an element found just now."""
        x, y = self.centre(element)
        self.tap_at(x, y)

    def tap_at(self, x, y):
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        time.sleep(0.3)

    def drag(self, start, end, ctrl=False, steps=12, hold=0.0):
        """A drag from start to end; `hold` seconds still before the release (no fling)."""
        command = ["xdotool"]
        if ctrl:
            command += ["keydown", "ctrl"]
        command += ["mousemove", str(start[0]), str(start[1]), "mousedown", "1"]
        for i in range(1, steps + 1):
            x = start[0] + (end[0] - start[0]) * i // steps
            y = start[1] + (end[1] - start[1]) * i // steps
            command += ["mousemove", str(x), str(y), "sleep", "0.02"]
        if hold:
            command += ["sleep", str(hold)]
        command += ["mouseup", "1"]
        if ctrl:
            command += ["keyup", "ctrl"]
        subprocess.run(command, check=True)
        time.sleep(0.3)

    def scroll_into_view(self, name, prefix=False, screen_width=1024, attempts=8):
        """Drags the quilt (or any horizontal list) sideways until the element is wholly shown."""
        for _ in range(attempts):
            found = self.read_tree("a look for %r and its place" % name, lambda: next(
                ((e, self.extents_now(e)) for e in self.walk() if self.named(e, name, prefix)), None))
            if found is not None:
                element, (x, y, width, height) = found
                if x >= 0 and x + width <= screen_width:
                    return element
                step = max(-800, min(800, (screen_width - width) // 2 - x))
            else:
                step = -800
            start = (screen_width - 100 if step < 0 else 100, 400)
            self.drag(start, (start[0] + step, start[1]), hold=0.6)
            time.sleep(0.5)
        self.fail("could not scroll %r into view" % name)

    def type(self, text):
        subprocess.run(["xdotool", "type", "--delay", "80", text], check=True)
        time.sleep(0.3)

    # -- pictures and reports -----------------------------------------------------------------------

    def shot(self, what):
        self.step += 1
        path = os.path.join(self.out_dir, "%s-%02d-%s.png" % (self.journey, self.step, what))
        subprocess.run(["ffmpeg", "-loglevel", "error", "-y", "-f", "x11grab", "-video_size", "1024x768",
                        "-i", os.environ["DISPLAY"] + "+0,0", "-frames:v", "1", path], check=True)
        return path

    def shot_until(self, what, shows, timeout=15):
        """A picture of the screen once it shows what `shows(picture)` looks for (what grows or
        fades in is drawn late on a busy machine), or the last one taken within the timeout: one
        step, one picture."""
        deadline = time.time() + timeout
        path = self.shot(what)
        while not shows(path) and time.time() < deadline:
            time.sleep(0.5)
            self.step -= 1
            path = self.shot(what)
        return path

    @staticmethod
    def colours(picture, extents):
        """How many different colours a part (x, y, width, height) of a PNG holds."""
        x, y, width, height = extents
        x, y = max(x, 0), max(y, 0)
        width, height = min(width, 1024 - x), min(height, 768 - y)
        raw = subprocess.run(["ffmpeg", "-loglevel", "error", "-i", picture, "-vf",
                              "crop=%d:%d:%d:%d" % (width, height, x, y), "-f", "rawvideo", "-pix_fmt", "rgb24", "-"],
                             check=True, stdout=subprocess.PIPE).stdout
        return len({raw[i:i + 3] for i in range(0, len(raw), 3)})

    def fail(self, message):
        if getattr(self, "_failing", False):
            raise JourneyFailure(message)  # reported as it is: no picture, no second reading
        try:
            picture = self.shot("failed")
        except (OSError, subprocess.CalledProcessError):
            picture = "(no picture)"
        try:
            with self.unreadable_tree_raised():  # a reading that fails here raises instead of failing again
                running = getattr(self, "app", None) is not None and self.app.poll() is None
                shown = ", ".join(repr(n) for n in self.names()) if running else "(the app has ended)"
        except JourneyFailure:
            shown = "(the tree could not be read)"
        raise JourneyFailure("%s, step %d: %s\n  the screen: %s\n  shown: %s" % (self.journey, self.step, message, picture, shown))

    @contextlib.contextmanager
    def unreadable_tree_raised(self):
        """Within it, a reading of the tree that keeps failing raises UnreadableTree, and any other
        failure JourneyFailure, as they are."""
        was, self._failing = getattr(self, "_failing", False), True
        try:
            yield
        finally:
            self._failing = was

    def check(self, condition, message):
        if not condition:
            self.fail(message)
