"""Journeys of watching: an episode from the quilt to My page and back after a restart, the live
channel's time shift, the place kept when the app is ended while it plays (cleanly or killed), and a
lost network."""

import re
import signal
import subprocess
import sqlite3
import os
import xml.etree.ElementTree as ElementTree
import time

from desktop import distance, pixels, stored
from player_controls import FADE_SECONDS, IDLE_SECONDS, SLIDER, on_controls, read, shown_controls, tap_control

NORMAL = "--screen-reader=off"
CHILD = "Ada"

# Where the players show video (pad, 1024x768); compared while their controls are hidden.
VIDEO_AREA = (0, 100, 1024, 560)


def seconds_of(reading):
    """Seconds of a spoken time: "1 timer, 2 minutter og 3 sekunder"."""
    numbers = [int(n) for n in re.findall(r"\d+", reading)]
    if len(numbers) != 3:
        return None
    return numbers[0] * 3600 + numbers[1] * 60 + numbers[2]


def with_named_child(d, data_root):
    """A data root whose one profile is a named child's (not the built-in default user), so the
    main screen's round button opens My page."""
    d.start_app(data_root, NORMAL)
    d.find("Søk", "push button")
    d.stop_app()
    with sqlite3.connect(os.path.join(data_root, "Documents", "PobboModel.sqlite")) as db:
        db.execute("update UserProfile set name = ?", (CHILD,))


def into_main_screen(d, *arguments, **options):
    """Starts the app on the picker and taps the child's photo."""
    d.start_app(d.data_root, NORMAL, *arguments, **options)
    d.find(CHILD, "label")
    d.click("Profil 1")
    d.find("Min side", "push button", timeout=40)
    d.wait_for("the quilt's tiles", lambda: d.count_named("Cell") >= 5)


def control_text(d, label):
    """What a control of the player says, read while its controls show (None when it is not
    among them, as the time is not while the stream loads)."""
    control = read(d).get(label)
    return d.read_element(control, d.value) if control is not None else None


def elapsed(d):
    """The player's elapsed time in seconds, read while its controls show."""
    reading = control_text(d, "Medgått tid")
    return seconds_of(reading) if reading else None


def opened_player(d, page_marker, timeout=30):
    """Waits for the player a tap just opened: its controls shown, or, where they hid before the
    journey saw them (a busy machine), the screen under it covered for a moment; then shows them."""
    deadline = time.time() + timeout
    covered_since = None
    while time.time() < deadline:
        if d.shows("Tidslinje"):
            return
        if d.shows(page_marker):
            covered_since = None
        elif covered_since is None:
            covered_since = time.time()
        elif time.time() - covered_since > 1.5:
            shown_controls(d)
            return
        time.sleep(0.2)
    d.fail("the player did not open")


def close_player(d, then):
    """Leaves the player by its close button, awaiting the screen under it (an element `then`)."""
    tap_control(d, "Lukk", "%r" % then, lambda: d.shows(then))


def check_nothing_silent(d, screen, player=False):
    if player:
        shown_controls(d)  # read while the controls show, and long before they hide
    silent = d.silent()
    d.check(not silent, "every element on %s says what it is; silent: %s" % (screen, ", ".join(silent)))


def video_moves(d, what):
    """Two pictures a second apart, taken while the controls are hidden, differ in the video."""
    d.wait_gone("Tidslinje", timeout=40)
    first = d.shot(what + "-a")
    time.sleep(1)
    second = d.shot(what + "-b")
    a, b = pixels(first, VIDEO_AREA), pixels(second, VIDEO_AREA)
    changed = sum(1 for row_a, row_b in zip(a, b) for p, q in zip(row_a, row_b) if distance(p, q) > 40)
    d.check(changed > 200, "the video changes between %s and %s (%d pixels changed)" % (first, second, changed))


def progress_fill(png, extents):
    """The filled share of a progress bar along the bottom of a tile (a thin line of one colour
    from the tile's left edge, unlike the end of its row and unlike what lies above and below
    it), or None when the tile shows no bar."""
    x, y, width, height = extents
    band = pixels(png, (x, y + height - 30, width, 40))
    for index in range(4, len(band) - 4):
        row = band[index]
        fill = row[3]
        if min(distance(fill, row[width - 8]), distance(fill, band[index - 4][3]), distance(fill, band[index + 4][3])) < 80:
            continue
        filled = next((i for i in range(3, width) if distance(row[i], fill) > 40), width)
        if filled >= 4:
            return filled / width
    return None


def watching(d, data_root):
    d.data_root = data_root
    with_named_child(d, data_root)
    into_main_screen(d)
    d.shot("main-screen")

    # A quilt tile opens its programme page; its play button plays the current episode.
    d.click("Cell1")
    d.find("Spill av", "push button")
    d.find("Sesong", prefix=True)
    d.shot("programme-page")
    check_nothing_silent(d, "the programme page")
    d.click("Spill av")
    opened_player(d, "Spill av")
    title = control_text(d, "Programtittel")
    d.check(title, "the player names the episode it plays")
    check_nothing_silent(d, "the player", player=True)
    video_moves(d, "playing")

    # A few seconds in, the scrubber dragged on to the middle, then out of the player.
    d.wait_for("five seconds played", lambda: (elapsed(d) or 0) >= 5, timeout=40)
    drag_scrubber(d, 0.5, "the scrubber dragged to the middle", lambda value: value > 0.45, timeout=10)
    d.shot("scrubbed")
    close_player(d, "Spill av")
    d.find("Spill av", "push button")
    d.shot("back-on-the-page")
    d.click("Lukk", prefix=True)
    d.find("Min side", "push button")
    watched = stored(data_root, "select episodeTitle, watchedTime, episodeDuration from WatchedEpisode")
    d.check(len(watched) == 1 and watched[0][1] >= 5, "the episode stored as watched, found %r" % (watched,))
    watched_time = watched[0][1]
    d.check(title.startswith(watched[0][0]), "the stored episode is the one played (%r, %r)" % (title, watched[0][0]))

    # My page lists it under "Sist sett" with its progress.
    d.click("Min side")
    d.find("Sist sett", "label")
    tile = d.settled(watched[0][0], prefix=True)
    share = watched_time / (watched[0][2] / 1000)

    def at_share(png):
        fill = progress_fill(png, d.extents(tile))
        return fill is not None and abs(fill - share) < 0.05

    picture = d.shot_until("my-page", at_share)  # the bar grows in
    fill = progress_fill(picture, d.extents(tile))
    check_nothing_silent(d, "My page")
    d.check(fill is not None and abs(fill - share) < 0.05,
            "the tile under \"Sist sett\" shows its progress bar at %.2f (%.0f s of %.0f s watched), found %r in %s"
            % (share, watched_time, watched[0][2] / 1000, fill, picture))
    d.stop_app()

    # After a restart the episode resumes where it stopped.
    into_main_screen(d)
    d.click("Min side")
    d.click(watched[0][0], prefix=True)
    d.find("Spill av", "push button")
    tapped = play_from_the_page(d)
    resumes_at(d, watched_time, tapped, "resumed")
    d.stop_app()


def clock(d):
    """The live player's clock in seconds of the day (the controls shown first when they hid)."""
    return elapsed(d)


def time_of_day():
    local = time.localtime()
    return local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec


def apart(a, b):
    """Seconds from clock time b to clock time a, across midnight too: the clock counts its hours
    1 to 24, so just after midnight it shows 24:05 where the day is at 00:05."""
    return (a - b + 43200) % 86400 - 43200


def apart_from_clock(d, a):
    """Seconds from the live player's clock to clock time a; None while the clock shows no time
    (the stream loading again after a drag of the scrubber)."""
    now = clock(d)
    return None if now is None else apart(a, now)


def near(seconds, target, within):
    return seconds is not None and abs(seconds - target) < within


def scrubber_value(d, slider):
    """Where the scrubber stands (0..1), read now."""
    value = d.read_element(slider, d.slider_value, "the scrubber's value")
    if value is None:
        d.fail("the scrubber is gone")
    return value


def drag_scrubber(d, to_value, what=None, arrived=None, timeout=5):
    """Drags the scrubber's thumb to a value (0..1) of its width; past 1 overshoots the end. The
    drag has arrived when `arrived` holds for the scrubber's value (by default: within 0.05 of
    the value aimed at)."""
    dragged = {}
    arrived = arrived or (lambda value: abs(value - min(to_value, 1.0)) < 0.05)

    def aim(slider):
        x, y, width, height = d.extents(slider)
        start = (x + int(width * scrubber_value(d, slider)), y + height // 2)
        return slider, start, (x + int(width * to_value), start[1])

    def drag(aimed):
        dragged["slider"] = aimed[0]
        d.drag(aimed[1], aimed[2], hold=0.3)

    on_controls(d, what or "the scrubber dragged to %.2f" % to_value, aim, drag,
                lambda: arrived(scrubber_value(d, dragged["slider"])), timeout=timeout)
    return dragged["slider"]


def live_marker(d):
    """The live marker, read with the controls shown (they hide while the channel plays)."""
    d.wait_for("the live marker at the live edge", lambda: "Direkte" in read(d), timeout=20)


def guide_tiles(d, slider):
    """The live guide's tiles, left to right, each as its place, the element and what a reader
    says of it, read in one look: the buttons below the scrubber."""
    def look():
        _, top, _, height = d.extents_now(slider)
        buttons = [(d.extents_now(e), e) for e in d.walk() if e.getRoleName() == "push button"]
        return [(extents, e, d.reading(e)) for extents, e in buttons if extents[1] >= top + height]

    return sorted(d.read_tree("the guide's tiles", look), key=lambda tile: tile[0][0])


def earlier_guide_tile(d, slider):
    """The tile of the programme before the one on air, shown whole (at the live edge the strip
    ends with the programme on air and the next one): its place and what a reader says of it."""
    tiles = guide_tiles(d, slider)
    d.check(len(tiles) >= 3, "the guide shows earlier programmes, found %r" % [reading for _, _, reading in tiles])
    extents, _, reading = tiles[-3]
    x, _, width, _ = extents
    d.check(x >= 0 and x + width <= 1024, "the earlier programme's tile is shown whole at %r" % (extents,))
    return extents, reading


def settled_clock(d, since, limit):
    """Two clock readings, taken within `limit` s of `since` while the loader is gone (the play
    button shows in its place), that advance with the wall clock: the moment the first was taken,
    and what each showed; None when none come."""
    first = None
    while time.time() < since + limit:
        shown = read(d)
        if "Spill av eller pause" in shown and "Medgått tid" in shown:
            value = d.read_element(shown["Medgått tid"], d.value)
            if value is None or seconds_of(value) is None:
                continue  # gone while it was read, or no time shown
            reading = (time.time(), seconds_of(value))
            if first is None:
                first = reading
            elif reading[0] - first[0] >= 2:
                advanced = apart(reading[1], first[1])
                if abs(advanced - (reading[0] - first[0])) <= 1.5:
                    return first[0], first[1], reading[1]
                first = reading
        time.sleep(0.2)
    return None


# How far from a programme's start a seek to it may land: the stream's own steps are 4 s long.
LANDING_TOLERANCE = 15


def check_landed_at_start(d, name, minute, after, readings):
    """Whether the jump to a programme in the guide landed at its start. The tile gives the start
    to the minute (`minute`, seconds of the day): the programme starts anywhere in that minute,
    often late in it, as programmes start a few seconds before their planned minute. The clock,
    which runs on with the wall clock once landed (`readings` from settled_clock), is taken back
    to the moment the journey saw the landing (or to its first reading when it saw none): what it
    showed as the jump landed lies between that and that less the time since the tap."""
    read_at, shown = readings[0], readings[1]
    seen = after.landed_seen if after.landed_seen is not None else read_at
    # Seconds past the minute's start.
    at_seen = apart(shown, minute) - (read_at - seen)
    earliest = at_seen - (seen - after.tapped)
    d.check(at_seen >= -LANDING_TOLERANCE and earliest < 60 + LANDING_TOLERANCE,
            "%r plays from its start (in the minute from %d s of the day): as the jump landed the clock showed "
            "%.0f to %.0f s past that minute's start (%d s of the day at the first reading, %.1f s after the tap)"
            % (name, minute, earliest, at_seen, shown, read_at - after.tapped))


class AfterTheGuideTap:
    """The live player after a tap on a programme in the guide, read without a touch (a touch would
    restart the controls' idle timer). The app restarts that timer at the tap and again when the
    jump lands (the loader goes and the clock shows the programme's time); the controls then
    leave the tree when it fires, their fade (0.5 s) being the only allowance for a late timer. So
    no reading begun more than 4.5 s after the last of those moments the journey saw may find them,
    and none ended less than 4 s after the later of the tap and the landing may find them gone. A
    landing the journey saw (the loader gone after a reading that showed it; the app restarts the
    timer whenever its loader goes) came after that reading began, its answers coming while it
    ran: the lower bound counts from that start. A landing not seen before the controls went may
    have come after them, and leaves the tap as the bound."""

    PLAY = "Spill av eller pause"  # shown in the loader's place once it goes

    def __init__(self, d):
        self.d = d
        self.tapped = None
        self.restarted = None
        self.landed = False
        self.landed_seen = None  # the end of the reading that first showed the jump landed
        self.loading = False
        self.loader_read = None  # the start of the last reading that showed the loader
        self.landing_after = None  # the start of the last reading that showed it before a landing seen
        self.log = []

    def tap(self, spot):
        self.tapped = self.restarted = time.time()
        self.d.tap_at(*spot)

    def look(self):
        """One reading; whether the controls show in it."""
        started = time.time()
        shown = self.d.read_tree("the live player", lambda: dict(self.d.label_and_value(e) for e in self.d.walk()))
        ended = time.time()
        loader_gone = self.PLAY in shown
        self.log.append("+%.1f..%.1f s: %s" % (started - self.tapped, ended - self.tapped, "gone" if SLIDER not in shown
                                                else "shown" if loader_gone else "shown, loading"))
        if SLIDER not in shown:
            return False
        clock_now = seconds_of(shown.get("Medgått tid", ""))
        landed = loader_gone and clock_now is not None and abs(apart(time_of_day(), clock_now)) > 60
        if landed and not self.landed:
            self.landed_seen = ended
        if (landed and not self.landed) or (loader_gone and self.loading):
            self.restarted = ended  # the timer restarted before this reading ended
        if not loader_gone:
            self.loader_read = started
        elif self.loader_read is not None:
            self.landing_after = self.loader_read
        self.landed, self.loading = self.landed or landed, not loader_gone
        if started > self.restarted + IDLE_SECONDS + FADE_SECONDS:
            self.d.fail("the controls still show %.1f s after the tap on the guide and %.1f s after the app last restarted "
                        "their idle timer that the journey saw (they hide %.0f s after it): %s"
                        % (started - self.tapped, started - self.restarted, IDLE_SECONDS, "; ".join(self.log)))
        return True

    def landed_or_hidden(self):
        """The tap's result, as far as it can be read without a touch: the jump seen landed, or
        the controls gone (what was played is read afterwards)."""
        return not self.look() or self.landed

    def controls_hide(self):
        while self.look():
            pass
        gone = time.time()
        since = max(self.tapped, self.landing_after or self.tapped)
        self.d.check(gone - since >= IDLE_SECONDS, "the controls hid %.1f s after the tap on the guide and %.1f s after the "
                     "later of it and the landing seen (timed by the start of the last reading that showed the loader "
                     "before it), before their idle time: %s" % (gone - self.tapped, gone - since, "; ".join(self.log)))


def live(d, data_root):
    d.start_app(data_root, NORMAL)
    d.find("Søk", "push button")
    tile = d.scroll_into_view("ZUL Pobbo direkte", prefix=True)
    d.shot("live-tile")
    label = d.read_element(tile, d.label, "the live tile's label")
    d.check(label is not None, "the live tile stays shown")
    d.click(label)
    opened_player(d, "Søk")
    d.wait_for("the channel playing", lambda: "Spill av eller pause" in read(d) and clock(d) is not None, timeout=40)
    check_nothing_silent(d, "the live player", player=True)
    video_moves(d, "channel")

    # Back an hour: a third of the three-hour window.
    before = clock(d)
    drag_scrubber(d, scrubber_value(d, read(d)[SLIDER]) - 1 / 3)
    d.wait_for("the clock an hour back", lambda: near(apart_from_clock(d, before), 3600, 240), timeout=30)
    d.shot("an-hour-back")
    d.check("Direkte" not in read(d), "no live marker an hour back")

    # To the live edge: the clock shows the time of day and the live marker comes.
    drag_scrubber(d, 1.2)
    d.wait_for("the clock at the live edge", lambda: near(apart_from_clock(d, time_of_day()), 0, 60), timeout=30)
    live_marker(d)
    d.shot("live-edge")
    # and it plays on from there
    time.sleep(6)
    shows = clock(d)
    d.check(shows is not None and abs(apart(time_of_day(), shows)) < 60,
            "the channel plays on at the live edge, the clock shows %r s of the day at %d" % (shows, time_of_day()))

    # An earlier programme in the guide plays from its start: the loader goes, the clock runs on
    # from there, and the controls hide over the moving picture, looked at without a touch.
    tapped = {}
    after = AfterTheGuideTap(d)

    def aim(slider):
        (x, y, width, height), tapped["name"] = earlier_guide_tile(d, slider)
        return x + width // 2, y + height // 2

    on_controls(d, "the tap on an earlier programme in the guide", aim, after.tap, after.landed_or_hidden)
    after.controls_hide()
    name = tapped["name"]
    readings = settled_clock(d, time.time(), 20)
    d.check(readings is not None and abs(apart(time_of_day(), readings[2])) > 60,
            "%r plays: the clock runs on, away from the live edge, found %r" % (name, readings))
    start = re.search(r"(\d\d):(\d\d)", name)
    d.shot("guide-programme")
    if start:
        check_landed_at_start(d, name, int(start.group(1)) * 3600 + int(start.group(2)) * 60, after, readings)
    video_moves(d, "guide-programme")
    close_player(d, "Søk")
    d.stop_app()


def preferences(data_root):
    """The keys of the app's stored settings (its property lists under Library/Preferences)."""
    folder = os.path.join(data_root, "Library", "Preferences")
    found = set()
    for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
        if name.endswith(".plist"):
            top = ElementTree.parse(os.path.join(folder, name)).getroot().find("dict")
            found.update(key.text for key in top.findall("key"))
    return found


def play_first_tile(d):
    d.click("Cell1")
    d.find("Spill av", "push button")
    return play_from_the_page(d)


def play_from_the_page(d):
    """Taps the programme page's play button and waits for the player; the time just before the
    tap (once the button stood still)."""
    button = d.settled("Spill av")
    tapped = time.time()
    d.click_element(button)
    opened_player(d, "Spill av")
    return tapped


def played_to(d, seconds):
    """Lets the player play until its elapsed time reaches `seconds`; the last reading."""
    readings = []

    def reached():
        reading = elapsed(d)
        if reading is None:
            return False
        readings.append(reading)
        return reading >= seconds

    d.wait_for("%d seconds played" % seconds, reached, timeout=60)
    return readings[-1]


def stored_place(d, data_root, title, stopped_at, how):
    """The episode's stored watched time, checked to be where the app was ended."""
    rows = [row for row in stored(data_root, "select episodeTitle, watchedTime from WatchedEpisode") if title.startswith(row[0])]
    d.check(len(rows) == 1 and stopped_at <= rows[0][1] <= stopped_at + 5,
            "ended by %s at %d s, the episode is stored where it stopped: %r" % (how, stopped_at, rows))
    return rows[0][0]


def open_from_last_seen(d, episode, what):
    """My page lists the episode under "Sist sett"; its tile opens its page, which plays it."""
    d.click("Min side")
    d.find("Sist sett", "label")
    d.settled(episode, prefix=True)
    d.shot(what)
    d.click(episode, prefix=True)
    d.find("Spill av", "push button")
    return play_from_the_page(d)


def resumes_at(d, seconds, tapped, what):
    """The player opened by a tap at `tapped` moves its play head to `seconds` once the stream is
    ready: it shows more than a start from the beginning could have played since the tap."""
    played = []

    def resumed():
        reading = elapsed(d)
        if reading is None:
            return False
        played.append((reading, time.time() - tapped))
        return reading >= seconds - 1

    d.wait_for("the play head at %d s" % seconds, resumed, timeout=60)
    d.shot(what)
    reading, since = played[-1]
    d.check(reading > since + 1, "the episode resumes at %d s: %d s shown %.1f s after the tap on play, no more than "
            "a start from the beginning could have played (%r)" % (seconds, reading, since, played))
    d.check(reading <= seconds + 8, "the episode resumes at %d s, found %r" % (seconds, played))


# What the player's elapsed time may say beyond the true play head: it shows whole seconds,
# updated five times a second.
READING_ALLOWANCE = 1


def resumes_there(d, seconds, tapped, what):
    """The player opened by a tap at `tapped` on a stored place moves its play head there: it
    shows the place, or gets there by a jump, faster than playing could take it, and every reading
    is one a play from that place could show since the tap (never further), while the reading at the
    place is more than a play from the beginning could show since the tap. (The stream may play its
    first second before the seek lands; a play from a point a few seconds early shows the seconds
    before the place one by one, whatever the machine's load.)"""
    readings = []  # (position, seconds from the tap to the end of the reading)

    def there():
        reading = elapsed(d)
        if reading is not None:
            readings.append((reading, time.time() - tapped))
        return bool(readings) and readings[-1][0] >= seconds - 1

    d.wait_for("the play head at %d s" % seconds, there, timeout=60)
    d.shot(what)
    shown = ", ".join("%d s at +%.1f s" % reading for reading in readings)
    (first, first_since), (last, last_since) = readings[0], readings[-1]
    ahead = [(r, since) for r, since in readings if r - seconds > since + READING_ALLOWANCE]
    d.check(not ahead, "the episode resumes at %d s: further on than a play from there could be since the tap: %s"
            % (seconds, shown))
    d.check(last > last_since + READING_ALLOWANCE, "the episode resumes at %d s: %d s shown %.1f s after the tap, "
            "no more than a start from the beginning could have played; shown: %s" % (seconds, last, last_since, shown))
    jumped = first >= seconds - 1 or (last - first) - (last_since - first_since) >= 2
    d.check(jumped, "the episode resumes at %d s: it played up to it instead of starting there; shown: %s"
            % (seconds, shown))


def killed(d, data_root):
    # An episode watched for the first time, the app ended cleanly while it plays (SIGTERM, as a
    # log-out or Ctrl-C ends it), then again by the window's close button: each next start lists
    # it under "Sist sett" and resumes it where it stopped.
    d.data_root = data_root
    with_named_child(d, data_root)
    into_main_screen(d)
    play_first_tile(d)
    title = control_text(d, "Programtittel")
    d.check(title, "the player names the episode it plays")
    video_moves(d, "playing-when-ended")
    stopped_at = played_to(d, 14)
    d.stop_app()
    d.check(d.app.returncode == 0, "SIGTERM ends the app in order (status %r)" % d.app.returncode)
    episode = stored_place(d, data_root, title, stopped_at, "SIGTERM")

    into_main_screen(d)
    tapped = open_from_last_seen(d, episode, "last-seen-after-sigterm")
    resumes_at(d, stopped_at, tapped, "resumed-after-sigterm")
    stopped_at = played_to(d, stopped_at + 4)
    status = d.close_window()
    d.check(status == 0, "closing the window ends the app in order (status %r)" % status)
    stored_place(d, data_root, title, stopped_at, "the window's close button")

    into_main_screen(d)
    tapped = open_from_last_seen(d, episode, "last-seen-after-close")
    resumes_at(d, stopped_at, tapped, "resumed-after-close")
    d.stop_app()

    # An episode watched and left, then another start killed (SIGKILL) while it plays: started
    # again, the app has every profile, setting and watched episode stored before the kill.
    into_main_screen(d)
    play_first_tile(d)
    video_moves(d, "playing")
    d.wait_for("five seconds played", lambda: (elapsed(d) or 0) >= 5, timeout=40)
    close_player(d, "Spill av")
    d.find("Spill av", "push button")
    d.click("Lukk", prefix=True)
    d.find("Min side", "push button")
    profiles = stored(data_root, "select name from UserProfile order by name")
    watched = dict(stored(data_root, "select episodeTitle, watchedTime from WatchedEpisode"))
    settings = preferences(data_root)
    d.check(profiles and watched and settings, "a profile, a watched episode and settings stored before the kill: %r, %r, %d keys"
            % (profiles, watched, len(settings)))

    play_first_tile(d)
    video_moves(d, "playing-when-killed")
    d.stop_app(signal.SIGKILL)

    d.check(stored(data_root, "select name from UserProfile order by name") == profiles,
            "the profiles survive the kill: %r" % (stored(data_root, "select name from UserProfile"),))
    after = dict(stored(data_root, "select episodeTitle, watchedTime from WatchedEpisode"))
    kept = all(name in after and after[name] >= seconds for name, seconds in watched.items())
    d.check(kept, "the watched episodes survive the kill: before %r, after %r" % (watched, after))
    missing = sorted(key for key in settings if key not in preferences(data_root))
    d.check(not missing, "the settings survive the kill; missing: %s" % ", ".join(missing))

    # and the app starts as before, the episode under "Sist sett"
    into_main_screen(d)
    d.click("Min side")
    d.find("Sist sett", "label")
    d.settled(next(iter(watched)), prefix=True)
    d.shot("my-page-after-the-kill")
    d.stop_app()

    # Another programme watched for a few seconds only (about the shortest place that is kept; a
    # busy machine plays a little longer): played again from its page, it starts there.
    into_main_screen(d)
    d.click("Cell2")
    d.find("Spill av", "push button")
    play_from_the_page(d)
    played_to(d, 5)
    close_player(d, "Spill av")
    short = [row for row in stored(data_root, "select episodeTitle, watchedTime from WatchedEpisode") if row[0] not in watched]
    d.check(len(short) == 1 and short[0][1] >= 5, "the short watch is stored, found %r" % (short,))
    tapped = play_from_the_page(d)
    resumes_there(d, short[0][1], tapped, "resumed-after-a-short-watch")
    d.stop_app()


NO_CONNECTION = "Du er ikke koplet til nett"


def quilt_cells(d):
    return d.count_named("Cell")


def offline(d, data_root):
    # The network taken away while the app runs, the catalogue server gone with it: the offline
    # dialog shows once and the cached quilt stays; given back, the app goes on by itself.
    portal = subprocess.Popen(["/usr/bin/python3", os.path.join(os.path.dirname(os.path.abspath(__file__)), "network_portal.py")],
                              stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        d.check(portal.stdout.readline().strip() == "ready", "the desktop's network monitor stand-in is on the bus")

        def network(state):
            portal.stdin.write(state + "\n")
            portal.stdin.flush()

        d.start_app(data_root, NORMAL, environment_extra={"GTK_USE_PORTAL": "1", "GIO_USE_NETWORK_MONITOR": "portal"})
        d.find("Søk", "push button")
        d.wait_for("the quilt's tiles", lambda: quilt_cells(d) >= 5)
        tiles = quilt_cells(d)
        d.shot("online")

        port = d.port()
        d.stop_server()
        network("offline")
        d.find(NO_CONNECTION, timeout=30)
        d.shot("offline-dialog")
        d.click("OK")
        d.wait_gone(NO_CONNECTION)
        time.sleep(3)
        d.check(NO_CONNECTION not in d.names(), "the offline dialog shows once")
        d.check(quilt_cells(d) >= tiles, "the cached quilt stays (%d tiles of %d)" % (quilt_cells(d), tiles))
        d.shot("offline-quilt")

        d.start_server(port)
        network("online")
        time.sleep(2)
        d.click("Cell1")
        d.find("Spill av", "push button", timeout=40)
        d.find("Sesong", prefix=True)  # the page's episodes, asked of the server again
        d.shot("back-online")
        d.stop_app()
    finally:
        portal.kill()
        portal.wait()


JOURNEYS = [
    ("watching", watching),
    ("live", live),
    ("killed", killed),
    ("offline", offline),
]
