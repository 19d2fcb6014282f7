#!/usr/bin/env python3
"""Whole-process measures of the running app against its peer, gst-play-1.0, in the same run.

Starts the loopback catalogue server, fills a data root with one profile and warms its caches
(catalogue and pictures), then measures:
  - start-up: from the app's launch to its log line "first frame painted at monotonic N ms";
  - resident memory with the main screen full of pictures ("--open-main-screen");
  - time to the first video frame of an on-demand programme: ours from the moment the player has
    the stream's address ("setting up the stream") to the first painted video frame ("--plays"),
    the peer's from its launch to its first frame ("Prerolled.", when the video sink holds the
    first picture), runs taken in turn; ours from the tap on play too (it adds the player's
    opening animation and the programme's and media element's answers);
  - resident memory while that programme plays, two seconds after the first frame, both;
  - resident memory while playing the twentieth time against the second, in one run;
  - the longest gap between frames in the first 8 s of a start (as the start-up runs), counted
    only where a frame was due: from a frame painted while something animated to the next one;
    and the longest such gap less the time the main thread waited in it for a processor (what
    the app held the frames for, on a machine busy with other work).
    With GStreamer's registry already built (a registry file of the bench's own, filled by a
    first start) and with a fresh one (GST_REGISTRY naming a file that does not exist yet, as on
    the first start after install);
  - the time from SIGTERM to the process's end, with every core kept busy (stress-ng), in a real
    window on a virtual X server, on a private session bus whose accessibility bus is on with a
    client listening to every application's events (as a screen reader does, and as the journeys
    run the app): from an idle main screen 12 s after the start, 1 s into a first start with a
    fresh registry, and 0.5 s into the read of the master playlist of the lowest quality pinned
    in the user defaults (from the app's "reading the master playlist of a pinned quality", logged
    only as that read starts), a playlist a second server answers 10 s late
    (--late-master-playlists): the app is still reading it when told to quit. Every run counts:
    one that ended before it was told to, had to be killed 30 s after SIGTERM, ended with a status
    other than 0 (the app's termination handler ends it with 0) or never logged its line (a play
    that read no pinned playlist) fails its row ("quit_NAME_failed": "1 of 3 runs killed 30 s
    after SIGTERM"), which then has no median and no worst. A quit's goal holds for every run, so
    its row is judged on its worst run (quit_verdict), the median only shown.
    Rows: quit_idle_*, quit_first_start_*, quit_late_master_playlist_*.
Writes one JSON object of rows to the file named by its first argument; a third argument names
the groups of measures to take (comma-separated: start, video, gaps, quit; default all).

  scripts/bench-app.py OUT.json [repetitions [groups]]   (build directory: $POBBO_BUILD_DIR or build)
"""
import collections
import json
import os
import plistlib
import re
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
import typing
from xml.etree import ElementTree

PROGRAMME = "FILM90000001"
PLAYED_SECONDS = 2.0
GAP_WINDOW_MS = 8000.0
LOWEST_QUALITY = 1  # the user default "defaultVideoQuality": 0 automatic, 1 lowest, 2 highest
LATE_PLAY_SECONDS = 0.5  # SIGTERM this long after the play started its read of the pinned master playlist
LATE_MASTER_SECONDS = 10  # how late that play's master playlist is answered: past the app's 3 s wait for it
# What the app logs, off the main thread, as a pinned quality's read of the master playlist starts.
PINNED_READ_LINE = "reading the master playlist of a pinned quality"
build = os.environ.get("POBBO_BUILD_DIR", "build")
app = os.path.join(build, "src", "pobbo")
server_program = os.path.join(build, "tools", "catalogue-server", "pobbo-catalogue-server")
profiles_program = os.path.join(build, "tools", "demo-profiles", "pobbo-demo-profiles")
streams = os.path.join(build, "test-streams")
servers = []  # the catalogue servers started, stopped at the end


def now_ms():
    return time.monotonic() * 1000.0  # CLOCK_MONOTONIC, as the app logs it


def resident_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def stop(process, timeout=10):
    """SIGTERM, and SIGKILL past `timeout` s; true when the process ended on the SIGTERM."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
            return False
    return True


def run_app(arguments, until, timeout=60.0, env=None, root=None):
    """Runs the app (on the data root `root`, the bench's by default) until a log line matches
    `until` (a regex) or `timeout` passes; returns its launch time, the lines (a list that goes on
    growing: the output goes on being read, as a full pipe would stall the app) and the running
    process. The caller stops it."""
    started = now_ms()
    process = subprocess.Popen([app, "--data-root=" + (root or data_root)] + arguments, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT, text=True, env=env or app_env)
    lines = []
    matched = threading.Event()

    def read():
        for line in process.stdout:
            lines.append(line.rstrip("\n"))
            if re.search(until, line):
                matched.set()
        process.stdout.close()
        matched.set()

    threading.Thread(target=read, daemon=True).start()
    matched.wait(timeout)
    return started, lines, process


def logged_ms(lines, pattern):
    for line in lines:
        match = re.search(pattern + r".*?monotonic ([0-9.]+) ms", line)
        if match:
            return float(match.group(1))
    return None


def logged_kb(lines, pattern):
    for line in lines:
        match = re.search(pattern + r" ([0-9]+) kB", line)
        if match:
            return int(match.group(1))
    return None


def start_up():
    started, lines, process = run_app([], r"first frame painted")
    stop(process)
    painted = logged_ms(lines, "first frame painted")
    return None if painted is None else painted - started


def longest_frame_gap(registry):
    """A start as start_up() makes it, with every frame logged; the longest time from a frame
    painted while something animated (the next frame was due a sixtieth of a second later) to
    the next frame, over the first GAP_WINDOW_MS after the first frame."""
    env = dict(app_env, GST_REGISTRY=registry, QT_LOGGING_RULES="pobbo.app.frames.each.info=true")
    _, lines, process = run_app([], r"first frame painted", env=env)
    time.sleep(GAP_WINDOW_MS / 1000.0 + 1.0)
    stop(process)
    frames = []
    for line in list(lines):
        match = re.search(r"frame at monotonic ([0-9.]+) ms, (animating|still), waited for a processor ([0-9.]+) ms", line)
        if match:
            frames.append((float(match.group(1)), match.group(2) == "animating", float(match.group(3))))
    if not frames:
        return None, None
    end = frames[0][0] + GAP_WINDOW_MS
    due = [(earlier, later) for earlier, later in zip(frames, frames[1:]) if earlier[1] and earlier[0] < end]
    if not due:
        return 0.0, 0.0
    # The same gaps less the time the main thread spent waiting for a processor in them: what
    # the app itself held the frames for, whatever else the machine runs.
    return (max(later[0] - earlier[0] for earlier, later in due),
            max((later[0] - earlier[0]) - (later[2] - earlier[2]) for earlier, later in due))


def main_screen_memory():
    _, _, process = run_app(["--open-main-screen"], r"opening the main screen")
    time.sleep(6)  # the catalogue from the cache, the tiles' pictures from the image cache
    kb = resident_kb(process.pid)
    stop(process)
    return kb


def our_play(plays=1):
    _, lines, process = run_app(["--open-program=" + PROGRAMME, "--plays=%d" % plays], r"plays done|stopped",
                                timeout=40 + 5 * plays)
    stop(process)
    asked = logged_ms(lines, "play 1 asked")
    set_up = logged_ms(lines, "setting up the stream")
    shown = logged_ms(lines, "play 1 first video frame painted")
    first = shown - set_up if set_up is not None and shown is not None else None
    from_tap = shown - asked if asked is not None and shown is not None else None
    return first, from_tap, lines


def peer_play():
    started = now_ms()
    process = subprocess.Popen(["gst-play-1.0", "--no-interactive", "--videosink=fakesink sync=true",
                                "--audiosink=fakesink sync=true", stream_url], stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    output = b""
    shown = None
    deadline = time.monotonic() + 30
    while time.monotonic() < deadline:
        chunk = process.stdout.read1(4096)
        if not chunk:
            break
        output += chunk
        if b"Prerolled." in output:
            shown = now_ms()
            break
    kb = None
    if shown is not None:
        time.sleep(PLAYED_SECONDS)
        kb = resident_kb(process.pid)
    process.kill()
    process.wait()
    return (shown - started if shown is not None else None), kb


class AccessibleDesktop:
    """A virtual X server and a private session bus with its accessibility bus on and a listening
    client: what the app meets on a desktop with an accessibility aid."""

    def __init__(self, work):
        self.processes = []
        read_end, write_end = os.pipe()
        self._keep(subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten",
                                     "tcp"], pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        os.close(write_end)
        with os.fdopen(read_end) as display:
            number = display.readline().strip()
        bus = self._keep(subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                          stdout=subprocess.PIPE, text=True))
        address = bus.stdout.readline().strip()
        if not number or not address:
            self.close()
            raise SystemExit("the virtual X server or the session bus did not start")
        self.env = dict(app_env, DISPLAY=":" + number, DBUS_SESSION_BUS_ADDRESS=address, QT_QPA_PLATFORM="xcb",
                        QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", GSETTINGS_BACKEND="memory", XDG_RUNTIME_DIR=work)
        subprocess.run(["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                        "--method", "org.freedesktop.DBus.Properties.Set", "org.a11y.Status", "IsEnabled", "<true>"],
                       env=self.env, check=True, stdout=subprocess.DEVNULL)
        listener = self._keep(subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(__file__),
                                                                                 "bench-atspi-listener.py")],
                                               env=self.env, stdout=subprocess.PIPE, text=True))
        if listener.stdout.readline().strip() != "listening":
            self.close()
            raise SystemExit("the accessibility client did not start")

    def _keep(self, process):
        self.processes.append(process)
        return process

    def close(self):
        for process in reversed(self.processes):
            process.kill()
            process.wait()


class QuitRun(typing.NamedTuple):
    ms: typing.Optional[float]  # from SIGTERM to the process's end; None where it never ended by itself
    failure: typing.Optional[str]  # why the run is no clean quit ("ended by SIGSEGV"); None for a clean one


def ends_within(process, seconds):
    """Whether `process` ends within `seconds`, reaping it if so. The wait wakes as the process
    ends (on a pidfd), not at a poll's next tick."""
    if process.returncode is not None:
        return True
    pidfd = os.pidfd_open(process.pid)
    try:
        ended = select.select([pidfd], [], [], max(seconds, 0.0))[0]
    finally:
        os.close(pidfd)
    if ended:
        process.wait()
    return bool(ended)


def end_status(returncode):
    """None for a clean end (status 0: the app's termination handler ends it so), else what went wrong."""
    if returncode == 0:
        return None
    if returncode < 0:
        return "ended by %s" % signal.Signals(-returncode).name
    return "exited with status %d" % returncode


def quit_ms(env, arguments, after_seconds, after_line=None, kill_after=30.0, root=None, line_timeout=60.0):
    """Launches the app, sends it SIGTERM `after_seconds` after its launch (with `after_line`: after
    the monotonic moment logged on the first line matching it) and times its end. A QuitRun whose
    failure names what went wrong where the app ended before it was told to, had to be killed
    `kill_after` s after SIGTERM, ended with a status other than 0, or never logged `after_line`."""
    started, lines, process = run_app(arguments, after_line or r"$^", timeout=line_timeout if after_line else 0,
                                      env=env, root=root)
    due = started + after_seconds * 1000.0
    if after_line:
        logged = logged_ms(lines, after_line)
        if logged is None:
            if ends_within(process, 1.0):
                return QuitRun(None, "ended before it was told to")
            stop(process)
            return QuitRun(None, "never logged \"%s\"" % after_line)
        due = logged + after_seconds * 1000.0
    if ends_within(process, (due - now_ms()) / 1000.0):
        print("the app ended before it was told to: %s" % lines[-5:], file=sys.stderr)
        return QuitRun(None, "ended before it was told to")

    process.send_signal(signal.SIGTERM)
    sent = now_ms()
    ended_by_itself = ends_within(process, kill_after)
    ended = now_ms()
    if not ended_by_itself:
        process.kill()
        process.wait()
        return QuitRun(None, "killed %g s after SIGTERM" % kill_after)
    if sent - due > 100:
        # The line reached the bench late (a busy machine): the app was told later than meant.
        print("SIGTERM went out %.0f ms after it was due" % (sent - due), file=sys.stderr)
    return QuitRun(ended - sent, end_status(process.returncode))


def late_play_quit(env, root, **timing):
    """One run of the quit during a slow playlist read: a play on the data root `root` (a pinned
    quality in its user defaults), sent SIGTERM LATE_PLAY_SECONDS after the start of its read of the
    master playlist, on its background thread. A play that reads none never logs that line, and
    fails the run. `timing`: quit_ms's kill_after and line_timeout."""
    return quit_ms(env, ["--open-program=" + PROGRAMME, "--plays=1"], LATE_PLAY_SECONDS, after_line=PINNED_READ_LINE,
                   root=root, **timing)


def quit_rows(name, runs):
    """The JSON rows of one quit measure. The median and the worst only when every run was a clean
    quit: a partial set would pass for a whole one. Otherwise "quit_NAME_failed" says how many runs
    failed and why ("1 of 3 runs killed 30 s after SIGTERM")."""
    failures = collections.Counter(run.failure for run in runs if run.failure)
    clean = bool(runs) and not failures
    return {
        "quit_%s_ms" % name: statistics.median(run.ms for run in runs) if clean else None,
        "quit_%s_worst_ms" % name: max(run.ms for run in runs) if clean else None,
        "quit_%s_failed" % name: "; ".join("%d of %d runs %s" % (count, len(runs), why)
                                           for why, count in failures.items()) or None,
    }


def quit_verdict(rows, name, goal_ms):
    """The "met" column of the quit row `name` of `rows` (as quit_rows makes them). The goal holds
    for every run, so the worst run is judged, not the median, among whose quick runs a slow one
    would pass unseen: "yes" or "NO". A row with a failed run fails outright ("NO: 1 of 3 runs
    killed 30 s after SIGTERM"); one without runs is "?"."""
    failed = rows.get("quit_%s_failed" % name)
    if failed:
        return "NO: " + failed
    worst = rows.get("quit_%s_worst_ms" % name)
    if worst is None:
        return "?"
    return "yes" if worst <= goal_ms else "NO"


def write_integer_default(root, key, value):
    """Stores the integer `key` in the app's user defaults under `root`, where and as the app keeps
    them: an XML property list at Library/Preferences/<bundle identifier>.plist. The file is edited
    as XML, every other value kept as written (plistlib reads none of the app's dates, written to
    the millisecond)."""
    with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources", "Info.plist"), "rb") as info:
        identifier = plistlib.load(info)["CFBundleIdentifier"]
    path = os.path.join(root, "Library", "Preferences", identifier + ".plist")
    if os.path.exists(path):
        tree = ElementTree.parse(path)
    else:
        tree = ElementTree.ElementTree(ElementTree.fromstring('<plist version="1.0"><dict/></plist>'))
    stored = tree.getroot().find("dict")
    entries = list(stored)
    for name, stored_value in zip(entries[::2], entries[1::2]):
        if name.text == key:
            stored.remove(name)
            stored.remove(stored_value)
    ElementTree.SubElement(stored, "key").text = key
    ElementTree.SubElement(stored, "integer").text = str(int(value))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tree.write(path, encoding="UTF-8", xml_declaration=True)


def quit_times(work, repetitions, late_base):
    """The quit's runs, every core busy, on the accessible desktop: an idle main screen, a first
    start, and a play of a pinned quality whose master playlist is answered late (by the server at
    `late_base`), each a list of QuitRun."""
    # The lowest quality pinned, on a copy of the warmed data root: the play reads the master
    # playlist first (off the main thread), as a parent's choice of quality makes it.
    pinned_root = os.path.join(work, "data-pinned")
    shutil.copytree(data_root, pinned_root)
    write_integer_default(pinned_root, "defaultVideoQuality", LOWEST_QUALITY)
    desktop = AccessibleDesktop(work)
    late_env = dict(desktop.env, **service_env(late_base))
    load = subprocess.Popen(["stress-ng", "--cpu", str(os.cpu_count()), "--quiet"])
    try:
        time.sleep(1)  # every core busy
        idle = [quit_ms(desktop.env, ["--open-main-screen"], 12) for _ in range(repetitions)]
        first = [quit_ms(dict(desktop.env, GST_REGISTRY=os.path.join(work, "registry-quit-%d.bin" % run)), [], 1)
                 for run in range(repetitions)]
        late = [late_play_quit(late_env, pinned_root) for _ in range(repetitions)]
    finally:
        load.terminate()
        load.wait()
        desktop.close()

    def shown(runs):
        return ", ".join("%.0f" % run.ms if not run.failure else run.failure for run in runs)

    print("quit (ms) with every core busy, accessibility bus on and listened to: idle main screen %s; "
          "1 s into a first start %s; %g s into the read of a pinned quality's master playlist, answered late %s"
          % (shown(idle), shown(first), LATE_PLAY_SECONDS, shown(late)), file=sys.stderr)
    return idle, first, late


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def start_server(work, name, *options):
    """Starts a loopback catalogue server (its output in WORK/NAME.log); returns the process and
    its base URL."""
    log = open(os.path.join(work, name + ".log"), "w+")
    server = subprocess.Popen([server_program, "--port", "0", "--streams", streams, *options], stdout=log,
                              stderr=subprocess.STDOUT)
    servers.append(server)
    for _ in range(100):
        log.seek(0)
        match = re.search(r"http://127\.0\.0\.1:[0-9]+/", log.read())
        if match:
            return server, match.group(0)
        time.sleep(0.1)
    raise SystemExit("the catalogue server did not start")


def service_env(base):
    """The app's environment that points every service at the server at `base`."""
    return dict(POBBO_CATALOGUE_BASE_URL=base + "v1/", POBBO_MEDIA_ELEMENT_BASE_URL=base + "mediaelement/",
                POBBO_IMAGE_SERVICE_BASE_URL=base + "images", POBBO_ANALYTICS_ENDPOINT=base + "collect",
                POBBO_APP_USAGE_ENDPOINT=base + "measurement/app-usage",
                POBBO_STREAMING_METER_ENDPOINT=base + "measurement/streaming", POBBO_QOS_ENDPOINT=base + "qos",
                POBBO_CRASH_REPORT_ENDPOINT=base + "crash-reports")


def main():
    global data_root, app_env, stream_url
    out_path = sys.argv[1]
    repetitions = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    groups = set(sys.argv[3].split(",")) if len(sys.argv) > 3 else {"start", "video", "gaps", "quit"}
    rows = {}
    if not shutil.which("gst-play-1.0"):
        print("gst-play-1.0 is missing (scripts/setup installs it)", file=sys.stderr)
    work = tempfile.mkdtemp(prefix="pobbo-bench-")
    try:
        _, base = start_server(work, "server")
        stream_url = base + "hls/%s/0/master.m3u8" % PROGRAMME
        data_root = os.path.join(work, "data")
        app_env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work, **service_env(base))
        subprocess.run([profiles_program, "--data-root=" + data_root, "Ola"], check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, env=app_env)
        # Warm-up: the catalogue and the pictures reach the caches, the programme page's too.
        main_screen_memory()
        our_play()

        if "start" in groups:
            rows["start_up_ms"] = median([start_up() for _ in range(repetitions)])
            rows["main_screen_kb"] = main_screen_memory()

        if "video" in groups:
            ours, taps, peers, our_kb, peer_kb = [], [], [], [], []
            for _ in range(max(3, repetitions // 2)):
                first, from_tap, lines = our_play()
                ours.append(first)
                taps.append(from_tap)
                our_kb.append(logged_kb(lines, "play 1 resident memory while playing"))
                first, kb = peer_play()
                peers.append(first)
                peer_kb.append(kb)
            print("first video frame, ours: %s; peer: %s" % (ours, peers), file=sys.stderr)
            rows["first_video_frame_ms"] = median(ours)
            rows["first_video_frame_peer_ms"] = median(peers)
            rows["first_video_frame_from_tap_ms"] = median(taps)
            rows["playing_kb"] = median(our_kb)
            rows["playing_peer_kb"] = median(peer_kb)

            _, _, lines = our_play(20)
            rows["play_20_kb"] = logged_kb(lines, "play 20 resident memory while playing")
            rows["play_2_kb"] = logged_kb(lines, "play 2 resident memory while playing")

        if "gaps" in groups:
            warm_registry = os.path.join(work, "registry-warm.bin")
            longest_frame_gap(warm_registry)  # builds the registry
            for name, registry in (("warm", lambda run: warm_registry),
                                   ("fresh", lambda run: os.path.join(work, "registry-fresh-%d.bin" % run))):
                runs = [longest_frame_gap(registry(run)) for run in range(max(3, repetitions))]
                gaps = [gap for gap, _ in runs if gap is not None]
                own = [gap for _, gap in runs if gap is not None]
                print("longest frame gaps (ms), %s registry: %s; less the waits for a processor: %s"
                      % (name, ", ".join("%.0f" % gap for gap in gaps), ", ".join("%.0f" % gap for gap in own)),
                      file=sys.stderr)
                rows["frame_gap_%s_ms" % name] = median(gaps)
                rows["frame_gap_%s_worst_ms" % name] = max(gaps, default=None)
                rows["frame_gap_%s_own_ms" % name] = median(own)
                rows["frame_gap_%s_own_worst_ms" % name] = max(own, default=None)

        if "quit" in groups:
            _, late_base = start_server(work, "server-late", "--late-master-playlists=%g" % LATE_MASTER_SECONDS)
            idle, first, late = quit_times(work, max(3, repetitions), late_base)
            rows.update(quit_rows("idle", idle))
            rows.update(quit_rows("first_start", first))
            rows.update(quit_rows("late_master_playlist", late))
    finally:
        for server in servers:
            stop(server)
        shutil.rmtree(work, ignore_errors=True)
    with open(out_path, "w") as out:
        json.dump(rows, out)


if __name__ == "__main__":
    main()
