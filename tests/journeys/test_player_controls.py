"""The rule for steps on the players' controls, against a stand-in for the app's overlay on a
virtual clock: a step is made again only where the app shows that the controls hid before the input
reached them, at most twice; a step whose controls were there and that had no result fails."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import player_controls  # noqa: E402


class Failure(Exception):
    pass


class Clock:
    def __init__(self):
        self.now = 1000.0

    def time(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


class Element:
    def __init__(self, overlay, name):
        self.overlay, self.name = overlay, name


class Overlay:
    """The overlay as the app runs it: a tap on the video toggles it (and does nothing while it
    fades); it hides `idle` s after it was shown; `hide_on_input` hides it just before the next
    input lands (a busy machine's late tap)."""

    def __init__(self, clock, shown=False, idle=4.0):
        self.clock, self.idle = clock, idle
        self.shown_at = clock.time() if shown else None
        self.hidden_at = None if shown else clock.time() - 10
        self.hide_on_input = 0
        self.inputs = 0
        self.slider = Element(self, player_controls.SLIDER)

    def shown(self):
        if self.shown_at is not None and self.clock.time() - self.shown_at >= self.idle:
            self.hide(self.shown_at + self.idle)
        return self.shown_at is not None

    def hide(self, when):
        self.shown_at, self.hidden_at = None, when

    def tap_video(self):
        if self.shown():
            self.hide(self.clock.time())
        elif self.clock.time() - self.hidden_at >= player_controls.FADE_SECONDS:
            self.shown_at = self.clock.time()

    def input(self):
        """An input aimed at a control; whether it reached it."""
        self.inputs += 1
        if self.hide_on_input:
            self.hide_on_input -= 1
            self.hide(self.clock.time())
        return self.shown()


class Desktop:
    def __init__(self, overlay):
        self.overlay = overlay
        self.notes = []
        self.step = 0

    def first(self, test):
        return self.overlay.slider if self.overlay.shown() and test(self.overlay.slider) else None

    def showing(self, element):
        return self.overlay.shown()

    def tap_at(self, x, y):
        self.overlay.tap_video()
        self.overlay.clock.sleep(0.3)

    def note(self, message):
        self.notes.append(message)

    def fail(self, message):
        raise Failure(message)


class StepsOnTheControls(unittest.TestCase):
    def setUp(self):
        self.clock = Clock()
        self.saved = player_controls.time
        player_controls.time = self.clock

    def tearDown(self):
        player_controls.time = self.saved

    def step(self, overlay, works=True):
        """A step whose result comes when its input reached the shown controls (and `works`)."""
        d = Desktop(overlay)
        result = []

        def act(_target):
            if overlay.input() and works:
                result.append(True)

        player_controls.on_controls(d, "the step", lambda slider: None, act, lambda: bool(result), timeout=2)
        return d

    def test_a_step_is_made_right_after_the_controls_were_shown_by_its_own_tap(self):
        overlay = Overlay(self.clock, shown=True)
        self.clock.sleep(3.5)  # shown since long before: about to hide
        d = self.step(overlay)
        self.assertEqual(overlay.inputs, 1)
        self.assertEqual(d.notes, [])

    def test_a_step_whose_controls_hid_before_its_input_is_made_again_and_said(self):
        overlay = Overlay(self.clock)
        overlay.hide_on_input = 2
        d = self.step(overlay)
        self.assertEqual(overlay.inputs, 3)
        self.assertEqual(len(d.notes), 2)
        self.assertIn("the controls hid before the input reached them", d.notes[0])

    def test_controls_that_hide_before_every_input_fail_after_two_repeats(self):
        overlay = Overlay(self.clock)
        overlay.hide_on_input = 10
        with self.assertRaises(Failure) as failure:
            self.step(overlay)
        self.assertEqual(overlay.inputs, 3)
        self.assertIn("hid before the input reached them 3 times", str(failure.exception))

    def test_a_step_without_result_while_the_controls_were_there_fails_at_once(self):
        overlay = Overlay(self.clock)
        with self.assertRaises(Failure) as failure:
            self.step(overlay, works=False)
        self.assertEqual(overlay.inputs, 1)
        self.assertIn("though the controls were shown", str(failure.exception))

    def test_shown_controls_never_gives_a_slider_the_idle_timer_is_about_to_hide(self):
        overlay = Overlay(self.clock, shown=True)
        self.clock.sleep(3.9)
        player_controls.shown_controls(Desktop(overlay))
        self.assertLess(self.clock.time() - overlay.shown_at, 1.0)

    def test_a_tap_that_falls_into_the_fade_is_made_again(self):
        overlay = Overlay(self.clock)
        overlay.hidden_at = self.clock.time()  # fading now: the first tap shows nothing
        player_controls.shown_controls(Desktop(overlay))
        self.assertIsNotNone(overlay.shown_at)


if __name__ == "__main__":
    unittest.main()
