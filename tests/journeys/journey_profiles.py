"""The profiles' journey: a child's profile made through the wizard from the main screen, then chosen
in the picker."""

import datetime
import time

from desktop import stored

NORMAL = "--screen-reader=off"
SCREEN_HEIGHT = 768
MONTHS = ["januar", "februar", "mars", "april", "mai", "juni", "juli", "august", "september", "oktober",
          "november", "desember"]


def main_screen(d, profile_button):
    """Waits for the main screen: its profile button and its quilt."""
    d.find(profile_button, "push button")
    d.wait_for("the quilt's tiles",
               lambda: d.count_named("Cell") >= 5, timeout=40)


def choose_in_list(d, box, entry):
    """Opens a drop-down list by its box and taps an entry, dragging the list up while the entry is
    below the screen's edge."""
    d.click(box, "push button")
    row = d.find(entry)
    for _ in range(3):
        x, y, width, height = d.extents(row)
        if y + height <= SCREEN_HEIGHT:
            break
        d.drag((x + width // 2, SCREEN_HEIGHT - 60), (x + width // 2, SCREEN_HEIGHT - 300), steps=15)
        time.sleep(0.8)
        row = d.find(entry)
    d.click(entry)
    d.wait_for("%s chosen in %s" % (entry, box), lambda: d.read_value(d.find(box, "push button")) == entry)


def wizard_from_main_screen(d, name, birthday):
    """The wizard from the main screen of a fresh app, without a photo, with a birthday (day, month
    index). Ends when the greeting has led into the main screen."""
    main_screen(d, "Legg til ny bruker")
    d.click("Legg til ny bruker", "push button")
    field = d.find("Navn", "text")
    d.shot("name-step")
    d.type(name)
    held = d.read_value(field)
    d.check(held == name, "the name field holds %r, found %r" % (name, held))
    d.click("Neste", "push button")
    d.find("Fortsett uten bilde", "push button")
    d.shot("photo-step")
    d.click("Fortsett uten bilde", "push button")
    d.find("Når har du bursdag?")
    day, month = birthday
    choose_in_list(d, "Velg dag", str(day + 1))
    choose_in_list(d, "Velg måned", MONTHS[month])
    d.shot("birthday-chosen")
    d.click("Ferdig", "push button")
    # The first profile is chosen by itself: the greeting, then the zoom into the main screen.
    d.find("Hei, %s!" % name)
    d.shot("greeting-after-wizard")
    main_screen(d, "Min side")


def new_profile(d, data_root):
    # A birthday half a year away, so that the greeting is the everyday one.
    month = (datetime.date.today().month - 1 + 6) % 12
    d.start_app(data_root, NORMAL)
    wizard_from_main_screen(d, "Ada", birthday=(4, month))
    d.shot("main-screen-after-wizard")
    d.stop_app()
    profiles = stored(data_root, "select name, dayBirthday, monthBirthday from UserProfile")
    d.check(profiles == [("Ada", 4, month)],
            "the default user became Ada, born 5 %s; stored: %r" % (MONTHS[month], profiles))

    # Started again, the picker lists her after its logo; her name is not a way in, her photo is.
    d.start_app(data_root, NORMAL)
    photo = d.settled("Profil 1", "image")
    held = d.read_value(photo)
    d.check(held == "Ada", "the first tile is Ada's, found %r" % held)
    d.find("Legg til ny bruker", "push button")
    d.shot("picker")
    d.click("Ada", "label")
    time.sleep(1)
    d.check(d.find("Profil 1", "image", timeout=1) and not d.shows("Hei, Ada!"),
            "a tap on the name does not choose the profile")
    d.click("Profil 1", "image")
    d.find("Hei, Ada!")
    d.shot("greeting")
    main_screen(d, "Min side")
    d.check(not d.shows("Legg til ny bruker"),
            "the main screen is Ada's (no offer of a new profile)")
    time.sleep(1)  # pictures
    d.shot("main-screen")
    d.stop_app()
