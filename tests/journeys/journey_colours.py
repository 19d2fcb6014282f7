"""The colours' journey: a child chooses a colour and a theme on My page, and the page itself takes
the new colour at once."""

import os
import plistlib
import time

from desktop import pixels, stored
from journey_watching import into_main_screen, with_named_child

PALETTE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources", "ColorsPalette.plist")
SCREEN = (0, 0, 1024, 768)


def main_colour(colour_id):
    """The main colour (r, g, b) of a colour set, as the palette gives it ("0x1976D2")."""
    with open(PALETTE, "rb") as palette:
        text = plistlib.load(palette)[colour_id]["mainColor"].strip().upper()
    text = text[2:] if text.startswith("0X") else text
    return tuple(int(text[i:i + 2], 16) for i in (0, 2, 4))


def share_of(png, colour):
    """The share of a screen's pixels within a few steps of a colour."""
    rows = pixels(png, SCREEN)
    near = sum(1 for row in rows for pixel in row if sum(abs(p - q) for p, q in zip(pixel, colour)) <= 9)
    return near / float(SCREEN[2] * SCREEN[3])


def chosen_colour(data_root):
    rows = stored(data_root, "select color from UserProfile")
    return rows[0][0] if rows and rows[0][0] else "colorset-1"


def colours(d, data_root):
    d.data_root = data_root
    with_named_child(d, data_root)
    into_main_screen(d)
    d.click("Min side")
    d.find("Sist sett", "label")
    d.find("Farger og tema", "push button")
    old = main_colour(chosen_colour(data_root))
    before = d.shot_until("my-page", lambda png: share_of(png, old) > 0.2)  # the photo flies in, the buttons grow
    d.check(share_of(before, old) > 0.2, "My page shows its main colour %r (%s)" % (old, before))

    # A colour other than the child's, then the first theme: the chooser closes over My page.
    d.click("Farger og tema", "push button")
    d.wait_for("the colour swatches", lambda: d.count_named("Color ") >= 3)
    sheet = d.shot_until("colours", lambda png: share_of(png, (255, 255, 255)) > 0.2)  # the swatches pop in
    d.check(share_of(sheet, (255, 255, 255)) > 0.2, "the chooser is a white sheet over the dimmed page (%s)" % sheet)
    d.click("Color 2")
    d.find("Theme 0")
    time.sleep(0.8)
    d.shot("themes")
    chosen = chosen_colour(data_root)
    new = main_colour(chosen)
    d.check(new != old, "a new colour set stored (%s)" % chosen)
    d.click("Theme 0")
    d.wait_gone("Theme 0")
    # The sheet slides away over the page, which has its new colour as soon as it shows.
    after = d.shot_until("my-page-new-colour", lambda png: share_of(png, new) > 0.2 and share_of(png, old) < 0.01, timeout=5)
    d.check(share_of(after, new) > 0.2, "My page's background takes the new main colour %r at once (%s)" % (new, after))
    d.check(share_of(after, old) < 0.01, "nothing of the old main colour %r is left (%s)" % (old, after))
    d.stop_app()
