"""The rule for steps on the players' controls, against a stand-in for the app's overlay on a
virtual clock: a step is made only while the tap that showed the controls is recent enough for its
input to land before they hide (aimed later, they are shown afresh and nothing is made); an input
is made once, and a step without its result fails, whatever is read after it."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import player_controls  # noqa: E402
from standin_app import Desktop, Failure, Overlay, Tree, on_virtual_clock  # noqa: E402


class StepsOnTheControls(unittest.TestCase):
    def setUp(self):
        self.clock = on_virtual_clock(self)

    def step(self, overlay, works=True, aim_seconds=(), landing=0.1, tree=None):
        """A step whose result comes when its input reached the shown controls (and `works`); its
        aims take `aim_seconds` one after the other (then none), and its input lands `landing` s
        after it is made."""
        tree = tree or Tree(overlay)
        d = Desktop(tree)
        result = []
        aims = list(aim_seconds)

        def aim(_slider):
            self.clock.sleep(aims.pop(0) if aims else 0)

        def act(_target):
            self.clock.sleep(landing)
            if overlay.input() and works:
                result.append(True)

        self.d = d
        player_controls.on_controls(d, "the step", aim, act, lambda: bool(result), timeout=2)
        return d

    def test_a_step_is_made_right_after_the_controls_were_shown_by_its_own_tap(self):
        overlay = Overlay(self.clock, shown=True)
        self.clock.sleep(3.5)  # shown since long before: about to hide
        d = self.step(overlay)
        self.assertEqual(overlay.inputs, 1)
        self.assertEqual(d.notes, [])

    def test_a_step_aimed_too_late_is_not_made_but_aimed_again_at_controls_shown_afresh(self):
        # The first aim is slow: an input made then would land as the idle timer fires.
        overlay = Overlay(self.clock)
        d = self.step(overlay, aim_seconds=[3.2], landing=1.0)
        self.assertEqual(overlay.inputs, 1)
        self.assertEqual(len(d.notes), 1)
        self.assertIn("shown afresh", d.notes[0])

    def test_a_step_aimed_too_late_every_time_fails_without_an_input(self):
        overlay = Overlay(self.clock)
        with self.assertRaises(Failure) as failure:
            self.step(overlay, aim_seconds=[3.2] * 10)
        self.assertEqual(overlay.inputs, 0)
        self.assertIn("aimed too late each time", str(failure.exception))

    def test_a_tap_on_shown_controls_that_the_video_takes_fails_the_step_once(self):
        # A control that lets touches through: the video takes the tap and hides the controls.
        overlay = Overlay(self.clock)
        overlay.to_video = True
        with self.assertRaises(Failure) as failure:
            self.step(overlay)
        self.assertEqual(overlay.inputs, 1)
        self.assertEqual(self.d.notes, [])
        self.assertIn("the app hid them", str(failure.exception))

    def test_a_read_that_fails_after_the_input_fails_the_step_with_its_error(self):
        overlay = Overlay(self.clock)
        tree = Tree(overlay)
        original = overlay.input

        def input_then_mute():
            tree.mute = True  # the bus stops answering as the input lands; the input does nothing
            original()
            return False

        overlay.input = input_then_mute
        with self.assertRaises(Failure) as failure:
            self.step(overlay, tree=tree)
        self.assertEqual(overlay.inputs, 1)
        self.assertEqual(self.d.notes, [])
        self.assertIn("could not be read", str(failure.exception))
        self.assertIn("Did not receive a reply", str(failure.exception))

    def test_a_step_without_result_while_the_controls_were_there_fails_at_once(self):
        overlay = Overlay(self.clock)
        with self.assertRaises(Failure) as failure:
            self.step(overlay, works=False)
        self.assertEqual(overlay.inputs, 1)
        self.assertIn("though the controls were shown", str(failure.exception))

    def test_shown_controls_never_gives_a_slider_the_idle_timer_is_about_to_hide(self):
        overlay = Overlay(self.clock, shown=True)
        self.clock.sleep(3.9)
        player_controls.shown_controls(Desktop(Tree(overlay)))
        self.assertLess(self.clock.time() - overlay.shown_at, 1.0)

    def test_the_tap_that_shows_the_controls_waits_out_their_fade(self):
        overlay = Overlay(self.clock)
        overlay.hidden_at = self.clock.time()  # fading now: a tap would show nothing
        _, tapped = player_controls.show_afresh(Desktop(Tree(overlay)))
        self.assertEqual(overlay.taps, 1)
        self.assertLessEqual(tapped, overlay.shown_at)

    def test_when_a_second_tap_was_needed_the_time_of_the_first_counts(self):
        # The app takes the first tap only after the journey gave up on it: either tap may be the
        # one that showed the controls, so the earlier one is when their idle timer may start.
        overlay = Overlay(self.clock)
        lost = {"first": True}
        original = overlay.tap_video

        def tap_lost_once():
            if lost.pop("first", False):
                overlay.taps += 1
                return
            original()

        overlay.tap_video = tap_lost_once
        _, tapped = player_controls.show_afresh(Desktop(Tree(overlay)))
        self.assertEqual(overlay.taps, 2)
        self.assertLess(tapped, overlay.shown_at - player_controls.SHOW_ANSWER_SECONDS)


if __name__ == "__main__":
    unittest.main()
