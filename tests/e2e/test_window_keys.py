"""The menu window from the keyboard alone: Tab and the arrows move the focus frame over the
screen's buttons and switches, Enter clicks a button and Space flips a switch, with the same
commands as the pointer's clicks. The pointer is never moved onto the window."""
import unittest

from harness import wait_until
from window_disc import ELEMENTS, WindowTestCase

FRAME = (0, 0, 0)  # the frame's outer ring, at the element's top-left corner


def corner(name):
    return ELEMENTS[name][2], ELEMENTS[name][3]


class KeyboardTest(WindowTestCase):
    def key(self, *keys):
        for key in keys:
            self.x.xdotool("key", "--window", str(self.window), key)

    def wait_trace(self, kind, text, count=1, timeout=10.0):
        """Waits until the trace holds the line `count` times."""
        found = wait_until(
            lambda: self.trace(self.process, kind).count((kind, text)) >= count, timeout)
        if not found:
            self.fail("no trace line %s %s (x%d); seen %s"
                      % (kind, text, count, self.trace(self.process)[-20:]))

    def wait_frame(self, name, message=""):
        self.wait_shows({corner(name): FRAME}, message or "the frame must be on " + name)

    def test_tab_and_enter_click_buttons_that_change_the_screen(self):
        self.open_menu()
        self.wait_look("before the first Tab nothing is framed", run=1)
        self.key("Tab")
        self.wait_frame("run", "the first Tab frames the first element in reading order")
        self.key("Tab")
        self.wait_frame("to2")
        self.key("Return")
        self.wait_trace("command", '"2"')
        self.wait_trace("screen", "1")
        expected = self.background(2)
        expected[corner("to1")] = FRAME
        self.wait_shows(expected, "the new screen shows with its first element framed")
        self.key("Return")
        self.wait_trace("screen", "0")
        expected = self.background(1)
        expected[corner("run")] = FRAME
        self.wait_shows(expected, "back on the first screen the frame is on its first element")

    def test_arrows_and_space_flip_single_and_grouped_switches(self):
        self.open_menu()
        # run, then down to plain (the nearest below), right twice to kept.
        self.key("Tab", "Down")
        self.wait_frame("plain")
        self.key("space")
        self.wait_look("space turns the switch on: fn4, the pointer is elsewhere", plain=4)
        self.key("Right", "Right")
        self.wait_frame("kept")
        self.key("space")
        self.assertTrue(wait_until(lambda: [r[2] for r in self.runs()] == ["kept"], 10),
                        "kept's godown must run once: %s" % self.runs())
        self.wait_look(kept=4)
        # Down to gc (straight below), left twice to ga, which takes group 1 from gb.
        self.key("Down", "Left", "Left")
        self.wait_frame("ga")
        self.key("space")
        self.assertTrue(wait_until(lambda: [r[2] for r in self.runs()] == ["kept", "grp"], 10),
                        "ga's command must run: %s" % self.runs())
        self.wait_look("ga on, gb of its group off, gc untouched", ga=4, gb=1, gc=4)


if __name__ == "__main__":
    unittest.main(verbosity=2)
