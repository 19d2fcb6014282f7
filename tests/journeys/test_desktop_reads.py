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
        # libatspi gives what got no answer as values: "" names, a count of -1, no children. A
        # silent app, or silent elements, or names alone left unanswered: nothing reads as not
        # there, and the step fails with the read's error.
        silences = {
            "the whole app": lambda: setattr(self.tree, "mute", True),
            "its elements": lambda: setattr(self.tree, "mute_elements", True),
            "their names": lambda: setattr(self.tree, "names_unanswered", float("inf")),
        }
        looks = {
            "first": (lambda: self.d.first(lambda e: self.d.name(e) == player_controls.SLIDER), "Did not receive a reply"),
            "shows": (lambda: self.d.shows(player_controls.SLIDER), "Did not receive a reply"),
            "wait_gone": (lambda: self.d.wait_gone(player_controls.SLIDER, timeout=5), "Did not receive a reply"),
            "count_named": (lambda: self.d.count_named("Tid"), "Did not receive a reply"),
            "showing": (lambda: self.d.showing(self.slider), "no answer for the state|Did not receive a reply"),
        }
        for silence_name, silence in silences.items():
            for name, (look, error) in looks.items():
                if name == "showing" and silence_name == "their names":
                    continue  # the state answers
                with self.subTest(silence=silence_name, look=name):
                    self.setUp()
                    silence()
                    with self.assertRaises(Failure) as failure:
                        look()
                    self.assertIn("could not be read", str(failure.exception))
                    self.assertRegex(str(failure.exception), error)

    def test_a_read_that_fails_once_is_read_again(self):
        calls = {"n": 0}

        def busy_once(element):
            calls["n"] += 1
            self.tree.mute_elements = calls["n"] == 1
            return self.d.name(element) == player_controls.SLIDER

        self.assertIs(self.d.first(busy_once), self.slider)
        self.assertTrue(self.d.showing(self.slider))

    def test_a_name_not_given_once_is_read_again(self):
        # libatspi reads an unanswered name as "": the title, listed first, would read as not shown.
        looks = {
            "shows": lambda: self.d.shows("Programtittel"),
            "by_label": lambda: self.d.by_label().get("Programtittel") is self.tree.title,
            "count_named": lambda: self.d.count_named("Programtittel") == 1,
        }
        for name, look in looks.items():
            with self.subTest(name):
                self.setUp()
                self.tree.names_unanswered = 1
                self.assertTrue(look())
                self.assertEqual(self.tree.names_unanswered, 0)

    def test_a_component_not_given_once_is_read_again(self):
        # libatspi finds no component interface where its look-up of the interfaces got no answer.
        steps = {
            "extents": lambda: self.d.extents(self.slider) == (100, 600, 80, 40),
            "centre": lambda: self.d.centre(self.slider) == (140, 620),
            "silent": lambda: self.d.silent() == [],
        }
        for name, step in steps.items():
            with self.subTest(name):
                self.setUp()
                self.tree.components_unanswered = 1
                if name == "silent":
                    self.tree.controls.append(Element(self.tree, ""))  # one element says nothing
                    self.assertEqual(self.d.silent(), ["push button at (300, 600, 80, 40)"])
                else:
                    self.assertTrue(step())
                self.assertEqual(self.tree.components_unanswered, 0)

    def test_a_place_asked_of_an_element_gone_fails_the_step(self):
        self.tree.gone.append(self.slider)
        self.tree.components_unanswered = float("inf")  # an element gone answers no more
        with self.assertRaises(Failure) as failure:
            self.d.centre(self.slider)
        self.assertIn("no longer shown", str(failure.exception))

    def test_a_list_that_changed_under_the_walk_is_read_again(self):
        # The title leaves as the walk stands at the place after it: the slider moves down to the
        # place already read, and the walk never meets it.
        def title_leaves():
            self.tree.gone.append(self.tree.title)

        def title_leaves_two_arrive():
            title_leaves()
            self.tree.controls += [Element(self.tree, "Spill av"), Element(self.tree, "Direkte")]

        def title_leaves_one_arrives():
            title_leaves()
            self.tree.controls.append(Element(self.tree, "Spill av"))

        changes = {"a place left empty at the end": title_leaves, "the length changed": title_leaves_two_arrive,
                   "the length kept": title_leaves_one_arrives}
        looks = {
            "first": lambda: self.d.first(lambda e: self.d.name(e) == player_controls.SLIDER) is self.slider,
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
        self.assertIsNone(self.d.first(lambda e: self.d.name(e) == player_controls.SLIDER))
        self.d.wait_gone(player_controls.SLIDER, timeout=1)

    def test_the_journeys_own_errors_pass_through(self):
        with self.assertRaises(AttributeError):
            self.d.first(lambda e: e.nmae == player_controls.SLIDER)
        with self.assertRaises(TypeError):
            self.d.first(lambda e: self.d.name(e) > None)


if __name__ == "__main__":
    unittest.main()
