"""The journeys' reads of the app's accessibility tree, against a stand-in tree on a virtual clock:
only a reading that succeeded says an element is not there; a read that fails is made again and,
failing on, fails the step with its error; the journey's own errors pass through."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import player_controls  # noqa: E402
from standin_app import Desktop, Failure, Overlay, Tree, on_virtual_clock  # noqa: E402


class ReadsOfTheTree(unittest.TestCase):
    def setUp(self):
        self.clock = on_virtual_clock(self)
        self.overlay = Overlay(self.clock, shown=True, idle=1000)
        self.tree = Tree(self.overlay)
        self.d = Desktop(self.tree)
        self.slider = self.tree.controls[0]

    def test_reads_that_fail_are_never_an_absence(self):
        # The list is read, its elements do not answer (a busy app): nothing reads as not there.
        self.tree.mute_elements = True
        looks = {
            "first": (lambda: self.d.first(lambda e: e.name == player_controls.SLIDER), "Did not receive a reply"),
            "showing": (lambda: self.d.showing(self.slider), "no answer for the state"),
            "wait_gone": (lambda: self.d.wait_gone(player_controls.SLIDER, timeout=5), "Did not receive a reply"),
        }
        for name, (look, error) in looks.items():
            with self.subTest(name):
                with self.assertRaises(Failure) as failure:
                    look()
                self.assertIn("could not be read", str(failure.exception))
                self.assertIn(error, str(failure.exception))

    def test_a_read_that_fails_once_is_read_again(self):
        calls = {"n": 0}

        def busy_once(element):
            calls["n"] += 1
            self.tree.mute_elements = calls["n"] == 1
            return element.name == player_controls.SLIDER

        self.assertIs(self.d.first(busy_once), self.slider)
        self.assertTrue(self.d.showing(self.slider))

    def test_an_element_gone_from_the_tree_is_not_shown(self):
        self.tree.let_go = True
        self.overlay.hide(self.clock.time())
        self.assertFalse(self.d.showing(self.slider))
        self.assertIsNone(self.d.first(lambda e: e.name == player_controls.SLIDER))
        self.d.wait_gone(player_controls.SLIDER, timeout=1)

    def test_the_journeys_own_errors_pass_through(self):
        with self.assertRaises(AttributeError):
            self.d.first(lambda e: e.nmae == player_controls.SLIDER)
        with self.assertRaises(TypeError):
            self.d.first(lambda e: e.name > None)


if __name__ == "__main__":
    unittest.main()
