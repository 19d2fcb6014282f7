"""The journeys' reads of the app's accessibility tree, against a stand-in tree on a virtual clock:
only a reading that succeeded says an element is not there; a read that fails is made again and,
failing on, fails the step with its error; the journey's own errors pass through."""

import os
import sys
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import player_controls  # noqa: E402
from standin_app import Desktop, Element, Failure, Overlay, Tree, on_virtual_clock  # noqa: E402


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

    def test_a_list_that_changed_under_the_walk_is_read_again(self):
        # The title leaves as the walk stands at the place after it: the slider moves down to the
        # place already read, and the walk never meets it.
        def title_leaves():
            self.tree.gone.append(self.tree.title)

        def title_leaves_two_arrive():
            title_leaves()
            self.tree.controls += [Element(self.tree, "Spill av"), Element(self.tree, "Direkte")]

        changes = {"a place left empty at the end": title_leaves, "the length changed": title_leaves_two_arrive}
        looks = {
            "first": lambda: self.d.first(lambda e: e.name == player_controls.SLIDER) is self.slider,
            "by_label": lambda: self.d.by_label().get(player_controls.SLIDER) is self.slider,
            "elements": lambda: self.slider in self.d.elements(),
        }
        for change_name, change in changes.items():
            for look_name, look in looks.items():
                with self.subTest(change=change_name, look=look_name):
                    self.setUp()
                    self.tree.as_walked(1, change)
                    self.assertTrue(look())
                    self.assertFalse(self.tree.on_child, "the change came during the walk")

    def text_looks(self):
        """Looks for the title by its label ("Programtittel" of "Programtittel, Tindra i
        Trollskogen"), each true where the title was read whole."""
        return {
            "first": lambda: self.d.first(lambda e: self.d.named(e, "Programtittel")) is self.tree.title,
            "shows": lambda: self.d.shows("Programtittel"),
            "by_label": lambda: self.d.by_label().get("Programtittel") is self.tree.title,
            "names": lambda: "Programtittel / Tindra i Trollskogen" in self.d.names(),
            "read_element": lambda: self.d.read_element(self.tree.title, self.d.value) == "Tindra i Trollskogen",
            "wait_gone": lambda: self.d.wait_gone("Programtittel", timeout=5),
        }

    def test_a_text_not_given_once_is_read_again(self):
        # libatspi finds no text interface where its look-up of the element's interfaces got no
        # answer: the label is then the whole name, and the title would read as not shown.
        for name, look in self.text_looks().items():
            if name == "wait_gone":
                continue
            with self.subTest(name):
                self.setUp()
                self.tree.texts_unanswered = 1
                self.assertTrue(look())
                self.assertEqual(self.tree.texts_unanswered, 0)

    def test_a_text_never_given_fails_the_step_and_is_never_an_absence(self):
        for name, look in self.text_looks().items():
            with self.subTest(name):
                self.setUp()
                self.tree.texts_unanswered = float("inf")
                with self.assertRaises(Failure) as failure:
                    look()
                self.assertIn("could not be read", str(failure.exception))
                self.assertIn("no text interface given for a push button", str(failure.exception))

    def test_a_slider_has_no_text_and_reads_as_empty(self):
        self.assertEqual(self.d.value(self.slider), "")
        self.assertEqual(self.d.by_label()[player_controls.SLIDER], self.slider)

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
