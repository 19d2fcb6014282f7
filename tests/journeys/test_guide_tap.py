"""The live journey's check that the controls hide after a tap on the guide, looked at without a
touch, against a stand-in player on a virtual clock: they hide 4 s after the tap, or after the
jump's landing where that comes later, with the fade (0.5 s) and one reading as the only allowance."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import journey_watching  # noqa: E402
from standin_app import Desktop, Element, Failure, Overlay, Tree, on_virtual_clock  # noqa: E402


def spoken(seconds):
    seconds %= 86400
    return "%d timer, %d minutter og %d sekunder" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


class ControlsHideAfterTheGuideTap(unittest.TestCase):
    def setUp(self):
        self.clock = on_virtual_clock(self)

    def after_tap(self, idle=4.0, landing=None, restarts=True):
        """The controls shown by the tap on the guide now, hiding `idle` s after it; the jump lands
        `landing` s after the tap (the loader goes, the clock shows an hour back and, where it
        `restarts`, the app restarts the idle timer). Readings take 0.2 s each."""
        overlay = Overlay(self.clock, shown=True, idle=idle)
        tree = Tree(overlay)
        tree.read_seconds = 0.2  # each walk lists the elements at its start
        play = Element(tree, journey_watching.AfterTheGuideTap.PLAY)
        hour_back = journey_watching.time_of_day() - 3600
        tree.controls.append(Element(tree, "Medgått tid", spoken(hour_back)))
        if landing is not None:
            def land():
                tree.controls.append(play)
                if restarts and overlay.shown():
                    overlay.shown_at = self.clock.time()
            tree.at(self.clock.time() + landing, land)
        after = journey_watching.AfterTheGuideTap(Desktop(tree))
        after.tapped = after.restarted = self.clock.time()
        return after

    def test_controls_that_hide_their_idle_time_after_the_tap_pass(self):
        self.after_tap().controls_hide()

    def test_controls_that_hide_their_idle_time_after_the_landing_pass(self):
        after = self.after_tap(landing=2.0)
        while not after.landed_or_hidden():
            pass
        after.controls_hide()

    def test_controls_still_shown_past_the_idle_time_and_fade_fail(self):
        with self.assertRaises(Failure) as failure:
            self.after_tap(idle=5.0).controls_hide()
        self.assertIn("still show", str(failure.exception))

    def test_controls_gone_before_their_idle_time_fail(self):
        with self.assertRaises(Failure) as failure:
            self.after_tap(idle=1.0).controls_hide()
        self.assertIn("before their idle time", str(failure.exception))

    def test_controls_gone_before_their_idle_time_after_a_late_landing_fail(self):
        # The landing comes 3 s after the tap and leaves the timer alone: they hide 1 s after it,
        # though still 4 s after the tap.
        after = self.after_tap(landing=3.0, restarts=False)
        with self.assertRaises(Failure) as failure:
            while not after.landed_or_hidden():
                pass
            self.assertTrue(after.landed, "the landing was seen while the controls showed")
            after.controls_hide()
        self.assertIn("before their idle time", str(failure.exception))


class LandedAtTheProgrammesStart(unittest.TestCase):
    """The check that the jump landed at the programme's start, given to the minute by its tile."""

    MINUTE = 9 * 3600 + 4 * 60  # "09:04"

    def check(self, shown, read_after, seen_after=None):
        """The clock showed `shown` s after the minute at its first settled reading, `read_after`
        s after the tap; the journey saw the landing `seen_after` s after the tap (None: not seen)."""
        after = journey_watching.AfterTheGuideTap(None)
        after.tapped = 1000.0
        after.landed_seen = None if seen_after is None else after.tapped + seen_after
        readings = (after.tapped + read_after, self.MINUTE + shown, self.MINUTE + shown + 2)
        journey_watching.check_landed_at_start(Desktop(Tree(Overlay(self.clock))), "Fisketuren 09:04",
                                               self.MINUTE, after, readings)

    def setUp(self):
        self.clock = on_virtual_clock(self)

    def test_a_landing_at_the_start_passes_however_late_in_its_minute(self):
        for shown, read_after, seen_after in [
                (61, 7.5, 1.1),   # started at 09:04:55, landed 1 s after the tap, read 6 s later
                (5, 7.5, 1.1),    # started at 09:04:00
                (-2, 7.5, 1.1),   # landed a few steps of the stream early
                (80, 30, 1.1),    # read long after the landing, on a busy machine
                (70, 12, None),   # the landing not seen: allowed the whole time since the tap
        ]:
            with self.subTest(shown=shown, read_after=read_after, seen_after=seen_after):
                self.check(shown, read_after, seen_after)

    def test_a_landing_away_from_the_start_fails(self):
        for shown, read_after, seen_after in [
                (95, 7.5, 1.1),   # landed more than a minute and a step past the minute's start
                (-30, 7.5, 1.1),  # landed half a minute before it
                (110, 12, None),  # not seen, and too far on even for a landing at the tap
        ]:
            with self.subTest(shown=shown, read_after=read_after, seen_after=seen_after):
                with self.assertRaises(Failure) as failure:
                    self.check(shown, read_after, seen_after)
                self.assertIn("plays from its start", str(failure.exception))


if __name__ == "__main__":
    unittest.main()
