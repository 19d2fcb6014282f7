"""The journeys: the real app in a real window, found and driven by what a person sees and a screen
reader reads. Run through scripts/journeys, which gives them a virtual X server and a private
session bus with the accessibility bus."""

import argparse
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import traceback

import pyatspi

from desktop import Desktop, JourneyFailure, stored
from journey_profiles import new_profile
import journey_watching
import journey_colours
import journey_reads

NORMAL = "--screen-reader=off"


def is_tile(desktop, element):
    return element.getRoleName() == "push button" and desktop.name(element).startswith("Cell")


def tiles_of(desktop):
    """The quilt's tiles among the shown elements, walked: for use inside a reading."""
    return (e for e in desktop.walk() if is_tile(desktop, e))


def quilt_tiles(desktop):
    return desktop.read_tree("the quilt's tiles", lambda: list(tiles_of(desktop)))


def titles_heard(desktop):
    """The quilt's tiles as a reader announces them (their names), and those that do not say the
    title they hold after their label ("Cell1, Tindra i Trollskogen"), read in one walk."""
    def look():
        heard, untitled = [], []
        for tile in tiles_of(desktop):
            title = " ".join(desktop.value(tile).split())
            name = desktop.name(tile)
            (heard if title and re.fullmatch(r"Cell\d+, " + re.escape(title), name) else untitled).append(name)
        return heard, untitled

    return desktop.read_tree("the titles the quilt's tiles say", look)


def live_tile(desktop):
    """The tile on air now, its value and its description, read in one walk; None where the quilt
    shows no such tile."""
    def look():
        for tile in tiles_of(desktop):
            description = desktop.description(tile)
            if description.endswith(" på TV nå"):
                return tile, desktop.value(tile), description
        return None

    return desktop.read_tree("the live tile", look)


def first_start(d, data_root):
    d.start_app(data_root, NORMAL)
    d.find("Søk", "push button")
    d.find("Legg til ny bruker", "push button")
    d.wait_for("the quilt's tiles", lambda: len(quilt_tiles(d)) >= 5)
    d.wait_for("the quilt's titles",
               lambda: d.read_tree("the quilt's titles", lambda: any(d.value(tile) for tile in tiles_of(d))))
    time.sleep(2)  # pictures
    d.shot("main-screen")
    # The live tile lies further on: the quilt is dragged sideways until the reader names it.
    live = live_tile(d)
    for _ in range(4):
        if live:
            break
        d.drag((900, 400), (200, 400), steps=20)
        time.sleep(1.5)
        live = live_tile(d)
    d.check(live is not None, "the live tile, on air now, in the quilt")
    live, value, description = live
    d.check(value and description == value + " på TV nå", "the live tile says what is on air, found %r" % description)
    extents = d.extents(live)
    picture = d.shot_until("live-tile", lambda png: d.colours(png, extents) > 50)  # its picture fades in
    d.check(d.colours(picture, extents) > 50, "the live tile shows a picture (%s)" % picture)
    d.stop_app()
    profiles = stored(data_root, "select name from UserProfile")
    d.check(len(profiles) == 1, "one profile stored (the built-in default user), found %r" % (profiles,))


def hears_the_titles(d):
    """A reader names each programme tile of the quilt and then says its title."""
    d.wait_for("the tiles' titles", lambda: len(titles_heard(d)[0]) >= 3)
    heard, untitled = titles_heard(d)
    d.check(not untitled, "every tile says its title after its label; heard %r and %r" % (heard, untitled))
    d.check(len(set(heard)) == len(heard), "each tile says its own label and title: %r" % heard)


def tile_widths_and_heights(d):
    return d.read_tree("the sizes of the quilt's tiles", lambda: [d.extents_now(tile)[2:] for tile in tiles_of(d)])


def has_large_tiles(d):
    """The quilt's normal layout: its large tiles, two blocks wide, are about twice as wide as
    the small ones."""
    widths = [width for width, _ in tile_widths_and_heights(d)]
    return len(widths) >= 3 and max(widths) > 1.5 * min(widths)


def in_screen_reader_layout(d):
    """The quilt's screen-reader layout: every tile one block of the same size, two side by side."""
    sizes = tile_widths_and_heights(d)
    half = d.extents(d.window())[2] / 2
    return len(sizes) >= 3 and all(abs(w - half) <= 3 and abs(h - sizes[0][1]) <= 3 for w, h in sizes)


A11Y_STATUS = ["gdbus", "call", "--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus", "--method"]


def desktop_setting(name):
    """A setting of the desktop's accessibility bus launcher: IsEnabled (the bus is on, as for an
    on-screen keyboard or a magnifier) or ScreenReaderEnabled (a screen reader runs)."""
    answer = subprocess.run(A11Y_STATUS + ["org.freedesktop.DBus.Properties.Get", "org.a11y.Status", name],
                            capture_output=True, text=True, check=True).stdout
    return "true" in answer


def set_desktop_setting(name, on):
    subprocess.run(A11Y_STATUS + ["org.freedesktop.DBus.Properties.Set", "org.a11y.Status", name,
                                  "<%s>" % ("true" if on else "false")], check=True, stdout=subprocess.DEVNULL)


def app_log(d):
    """What the app has logged so far in this journey."""
    with open(os.path.join(d.out_dir, "%s-app.log" % d.journey)) as log:
        return log.read()


def screen_reader(d, data_root):
    # An AT-SPI client lists the main screen's buttons by their labels and presses one.
    d.start_app(data_root, NORMAL)
    d.wait_for("the quilt", lambda: len(quilt_tiles(d)) >= 5)
    hears_the_titles(d)
    buttons = d.read_tree("the main screen's buttons", lambda: [d.label(e) for e in d.walk() if e.getRoleName() == "push button"])
    d.check("Søk" in buttons and "Legg til ny bruker" in buttons, "the main screen's buttons by their labels: %r" % buttons)
    search = d.find("Søk", "push button")
    action = d.read_element(search, d.action, "the search button's actions")
    d.check(action is not None, "the search button stays shown")
    default = d.read_element(search, lambda e: d.action(e).getName(0), "the search button's default action")
    d.check(default == "Press", "press is the default action, found %r" % default)
    d.wait_for("the quilt's normal layout with its large tiles", lambda: has_large_tiles(d))
    action.doAction(0)
    d.find("Lukk søk")
    d.shot("search-opened-by-press")
    d.stop_app()

    # With the screen reader running the quilt is laid out for it (the option wins over the
    # desktop, whose screen-reader setting is off).
    d.start_app(data_root, "--screen-reader=on")
    d.wait_for("the quilt's screen-reader layout", lambda: in_screen_reader_layout(d))
    hears_the_titles(d)
    d.shot("quilt-screen-reader-on")
    d.stop_app()

    # Without the option the app follows the desktop's screen-reader setting, not the
    # accessibility bus: the bus on (an on-screen keyboard, say) and no screen reader leave the
    # quilt in its normal layout.
    bus_was_on = desktop_setting("IsEnabled")
    try:
        set_desktop_setting("IsEnabled", True)
        set_desktop_setting("ScreenReaderEnabled", False)
        d.start_app(data_root)
        d.wait_for("the quilt", lambda: len(quilt_tiles(d)) >= 5)
        d.wait_for("the quilt's normal layout with its large tiles", lambda: has_large_tiles(d))
        time.sleep(1)  # nothing turns it into the screen-reader layout afterwards
        d.check(has_large_tiles(d) and not in_screen_reader_layout(d),
                "the bus alone does not lay the quilt out for a screen reader: %r" % tile_widths_and_heights(d))
        d.shot("quilt-bus-on-no-screen-reader")
        d.stop_app()

        # A screen reader starting while the app runs: the main screen opened after it (the
        # quilt's layout is decided when it loads) is laid out for it. With a profile the app
        # starts at the picker.
        subprocess.run([os.path.join(d.build_dir, "tools/demo-profiles/pobbo-demo-profiles"), "--data-root=" + data_root,
                        "Ada"], check=True, stdout=subprocess.DEVNULL)
        d.start_app(data_root)
        d.settled("Profil 1", "image")
        d.shot("picker-before-the-screen-reader")
        set_desktop_setting("ScreenReaderEnabled", True)
        d.wait_for("the app to hear of the screen reader",
                   lambda: "screen-reader setting is on" in app_log(d), timeout=10)
        d.click("Profil 1", "image")
        d.find("Hei, Ada!", timeout=10)
        d.wait_for("the quilt", lambda: len(quilt_tiles(d)) >= 3, timeout=20)
        d.wait_for("the quilt's screen-reader layout once the screen reader runs", lambda: in_screen_reader_layout(d))
        hears_the_titles(d)
        d.shot("quilt-screen-reader-turned-on")
        d.stop_app()
    finally:
        set_desktop_setting("ScreenReaderEnabled", False)
        set_desktop_setting("IsEnabled", bus_was_on)


def search(d, data_root):
    d.start_app(data_root, NORMAL)
    d.click("Søk", "push button")
    d.find("Lukk søk")
    d.shot("letters")
    d.click("b")
    d.find("Resultat 1")
    titles = d.read_tree("the results' titles", lambda: [d.value(e) for e in d.walk() if d.name(e).startswith("Resultat ")])
    d.check(titles and all(t.lower().startswith("b") for t in titles), "titles under b, found %r" % titles)
    d.shot("letter-b")
    d.click("Tilbake")
    d.click("Søkefelt")
    d.type("ti")
    d.find("Tindra i Trollskogen")
    d.shot("typed-ti")
    d.click("Tindra i Trollskogen")
    d.wait_gone("Lukk søk")
    d.find("Tindra i Trollskogen")
    d.find("Sesong", prefix=True)
    d.shot("programme-page")
    d.stop_app()


# The gate's instruction ends with the way to swipe.
GATE_DIRECTIONS = {"høyre": (1, 0), "venstre": (-1, 0), "oppover": (0, -1), "nedover": (0, 1)}


def settings(d, data_root):
    # A parent passes the picker's gate (Ctrl and a drag the named way, as with a mouse only),
    # renames the first child, gives her a birthday and an age limit, deletes the second child,
    # adds one through the wizard and leaves: the picker and the store show it all.
    subprocess.run([os.path.join(d.build_dir, "tools/demo-profiles/pobbo-demo-profiles"), "--data-root=" + data_root,
                    "Ada", "Bo"], check=True, stdout=subprocess.DEVNULL)
    d.start_app(data_root, NORMAL)
    d.click("Instillinger", "push button")
    instruction = d.find("For å gjøre endringer", prefix=True)
    said = d.read_element(instruction, lambda e: d.name(e) or d.value(e), "the gate's instruction")
    d.check(said, "the gate's instruction stays shown")
    way = GATE_DIRECTIONS[said.rsplit(" ", 1)[1]]
    d.shot("gate")
    # One finger the named way, and two fingers the other way, leave the gate shut.
    d.drag((512 - 150 * way[0], 384 - 150 * way[1]), (512 + 150 * way[0], 384 + 150 * way[1]))
    d.drag((512 + 150 * way[0], 384 + 150 * way[1]), (512 - 150 * way[0], 384 - 150 * way[1]), ctrl=True)
    time.sleep(0.8)
    d.find("Bare for voksne")
    d.check(not d.shows("Lukk innstillinger"), "a wrong gesture leaves Settings closed")
    d.shot("gate-still-shut")
    d.drag((512 - 150 * way[0], 384 - 150 * way[1]), (512 + 150 * way[0], 384 + 150 * way[1]), ctrl=True)
    d.find("Lukk innstillinger")
    d.find("ANNET")
    d.shot("settings")

    d.click("Rediger profil 1")
    d.click("Rediger navn til profil 1", "text")
    subprocess.run(["xdotool", "key", "--repeat", "5", "--delay", "50", "BackSpace"], check=True)
    d.type("Tiril")
    subprocess.run(["xdotool", "key", "Return"], check=True)
    d.click("Velg dag")
    d.click("12")
    d.click("Velg måned")
    d.click("mai")
    d.click("Velg aldersgrense")
    d.click("Skjul programmer 6 år +")
    d.shot("edited")
    d.click("Lagre profil 1")
    d.find("6-årsgrense er nå slått på", prefix=True)
    d.shot("age-limit-notice")
    d.click("Ok")
    d.find("Tiril")
    d.find("12. mai")

    footer_top = d.extents(d.find("Legg til ny profil"))[1]
    d.click("Rediger profil 2")
    d.click("Slett profil 2")
    d.find("Er du virklig sikker på at du vil slette profilen til Bo?")
    d.click("Slett profilen")
    d.wait_gone("Bo")
    # The card's going is shown before the list closes up: the footer moves up only then.
    d.wait_for("the list closing up", lambda: d.extents(d.find("Legg til ny profil"))[1] < footer_top)
    d.shot("deleted")

    d.click("Legg til ny profil")
    d.find("Hei! Hva heter du?")
    d.type("Nora")
    d.click("Neste")
    d.click("Fortsett uten bilde")
    d.click("Fortsett uten bursdag")
    d.find("Nora")
    d.shot("added")

    d.click("Lukk innstillinger")
    d.find("Tiril")
    d.find("Nora")
    d.shot("picker")
    d.stop_app()
    profiles = stored(data_root, "select name, dayBirthday, monthBirthday, blockedProgramsAge from UserProfile")
    d.check(sorted(profiles, key=lambda p: p[0]) == [("Nora", -1, -1, None), ("Tiril", 11, 4, 6)],
            "Tiril (12 May, 6 years) and Nora stored, found %r" % (profiles,))


JOURNEYS = [
    ("first-start", first_start),
    ("screen-reader", screen_reader),
    ("search", search),
    ("settings", settings),
    ("new-profile", new_profile),
    ("colours", journey_colours.colours),
] + journey_watching.JOURNEYS + [("stopped", journey_reads.stopped)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", default="build")
    parser.add_argument("--out", required=True)
    parser.add_argument("only", nargs="*", help="journeys to run (all by default)")
    arguments = parser.parse_args()
    os.makedirs(arguments.out, exist_ok=True)
    desktop = Desktop(arguments.build_dir, arguments.out)
    failures = []
    try:
        for name, journey in JOURNEYS:
            if arguments.only and name not in arguments.only:
                continue
            desktop.journey, desktop.step = name, 0
            data_root = tempfile.mkdtemp(prefix="pobbo-journey-")
            started = time.time()
            try:
                made_again = desktop.readings_made_again
                journey(desktop, data_root)
                print("PASS %s (%.0f s; readings of the tree made again: %d)"
                      % (name, time.time() - started, desktop.readings_made_again - made_again), flush=True)
            except JourneyFailure as failure:
                failures.append(name)
                print("FAIL %s" % failure, flush=True)
            except Exception:
                failures.append(name)
                print("FAIL %s, step %d:\n%s" % (name, desktop.step, traceback.format_exc()), flush=True)
            finally:
                for process in list(desktop.processes):
                    process.kill()
                    process.wait()
                desktop.processes.clear()
                shutil.rmtree(data_root, ignore_errors=True)
    finally:
        desktop.close()
    print("Readings of the tree made again: %d in all" % desktop.readings_made_again)
    print("Journey pictures and app logs: %s" % arguments.out)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
