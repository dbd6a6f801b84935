"""Entering a screen replays its switches' commands, and a replayed command may change the screen
again. Screens whose switches send the menu back and forth among each other must cost a bounded
amount of work: a few screen changes and a few runs of the programs they start, not thousands."""
import os
import unittest

from harness import Disc, MenuTestCase, live_processes, solid_bmp, wait_until

TITLE = "Повтор"
SIZE = (30, 20)
CLOSE = (280, 190)
CLOSE_COLOURS = {1: (220, 30, 30), 2: (30, 220, 30), 3: (30, 30, 220)}
BACKGROUNDS = {1: (90, 90, 90), 2: (90, 160, 90), 3: (90, 90, 160), 4: (160, 90, 90)}
RUN = "run=<cd>bin\\tool.sh=replay"

TOOL = """#!/bin/sh
echo "$*" >> '%s'
"""


def description(first_screen_switches, cycle):
    """The first screen holds a button to screen 2 and the given switches; every screen of the
    cycle (screen number -> goup commands of its single switches, all off) follows."""
    lines = ["title=повтор",
             "close;vx=%d;vy=%d;fn1=c1.bmp;fn2=c2.bmp;fn3=c3.bmp;hint=x;wav=no" % CLOSE]
    lines += ["%d_screen=bg%d.bmp" % (n, n) for n in sorted(BACKGROUNDS)]
    lines += ["1_button", "vx=40;vy=40;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp;go=2;hint=x;wav=no"]
    screens = dict(cycle)
    screens.setdefault(1, [])
    screens[1] = first_screen_switches + screens[1]
    for screen, commands in sorted(screens.items()):
        for i, command in enumerate(commands):
            lines.append("%d_switchone" % screen)
            lines.append("vx=%d;vy=100;fn1=s.bmp;fn2=s.bmp;fn3=s.bmp;fn4=s.bmp;state=off;"
                         "store=no;goup=%s;godown=;hint=x;wav=no" % (40 + 50 * i, command))
    return "\n".join(lines) + "\n"


# Each screen of a cycle sends the menu on to the two others in its replay; the switch that runs
# the program comes first on its screen, so any replay of that screen reaches it.
CASES = {
    # The first screen is quiet; one click on its button enters the cycle of screens 2, 3 and 4.
    "a click": ([], {2: [RUN, "3", "4", "3"], 3: ["4", "2", "4"], 4: ["2", "3", "2"]}),
    # The first screen is part of the cycle: the start-up replay enters it.
    "the start": ([RUN, "2", "3", "2"], {2: ["3", "1", "3"], 3: ["1", "2", "1"]}),
}


class ScreenReplayTest(MenuTestCase):
    def make_disc(self, first_screen_switches, cycle):
        for n, rgb in BACKGROUNDS.items():
            solid_bmp(self.disc.path("bg%d.bmp" % n), 320, 240, rgb)
        for k, rgb in CLOSE_COLOURS.items():
            solid_bmp(self.disc.path("c%d.bmp" % k), SIZE[0], SIZE[1], rgb)
        solid_bmp(self.disc.path("b.bmp"), SIZE[0], SIZE[1], (250, 250, 0))
        solid_bmp(self.disc.path("s.bmp"), SIZE[0], SIZE[1], (0, 250, 250))
        self.runs_file = os.path.join(self.disc.root, "runs.txt")
        os.makedirs(self.disc.path("bin"))
        with open(self.disc.path("bin", "tool.sh"), "w") as f:
            f.write(TOOL % self.runs_file)
        os.chmod(self.disc.path("bin", "tool.sh"), 0o755)
        self.disc.write_description(description(first_screen_switches, cycle))

    def runs(self):
        if not os.path.exists(self.runs_file):
            return []
        with open(self.runs_file) as f:
            return f.read().splitlines()

    def pixel(self, x, y):
        return self.x.screenshot().pixel(self.origin[0] + x, self.origin[1] + y)

    def click_at(self, x, y):
        self.x.xdotool("mousemove", str(self.origin[0] + x), str(self.origin[1] + y))
        self.x.xdotool("click", "1")

    def wait_handled(self, timeout):
        """Points at the close button and waits for its highlight: the menu handles input in
        order, so whatever came before has been handled, and every program it started then is
        running already. Then waits until those have ended."""
        cx, cy = CLOSE[0] + SIZE[0] // 2, CLOSE[1] + SIZE[1] // 2
        self.x.xdotool("mousemove", str(self.origin[0] + cx), str(self.origin[1] + cy))
        lit = wait_until(lambda: self.pixel(cx, cy) == CLOSE_COLOURS[2], timeout, 0.1)
        self.assertTrue(lit, "the menu did not respond to the pointer within %.0f s (%d runs so "
                        "far)" % (timeout, len(self.runs())))
        tool = os.path.relpath(self.disc.path("bin", "tool.sh"), os.path.dirname(self.tmp))
        self.assertTrue(wait_until(lambda: not live_processes(tool), 30),
                        "the programs the menu started did not end")

    def test_screens_sending_each_other_on_cost_a_bounded_replay(self):
        for number, (name, (first, cycle)) in enumerate(CASES.items()):
            with self.subTest(name):
                # A disc of its own for each case, and the menu of the case before is gone.
                for process in self.processes:
                    if process.poll() is None:
                        process.kill()
                        process.wait()
                self.disc = Disc(os.path.join(self.tmp, "case-%d" % number))
                self.make_disc(first, cycle)
                self.x.xdotool("mousemove", "0", "0")
                menu = self.start_menu(DISCMENU_TRANSITIONS="missing")
                window = self.x.wait_window(TITLE, 60)
                self.assertIsNotNone(window, "the menu window did not appear")
                self.origin = self.x.geometry(window)[:2]
                if name == "a click":
                    self.wait_handled(20)
                    self.assertEqual(self.runs(), [], "the first screen runs nothing")
                    self.click_at(40 + SIZE[0] // 2, 40 + SIZE[1] // 2)
                self.wait_handled(120)
                runs = self.runs()
                self.assertGreaterEqual(len(runs), 1, "the screen entered replays its switches")
                self.assertLessEqual(len(runs), 9, "the changes of screen the replays bring must "
                                     "stay few; the program ran %d times" % len(runs))
                self.assertEqual(set(runs), {"replay"})
                # The menu still answers: its close button ends it.
                self.x.xdotool("click", "1")
                self.assertEqual(self.wait_exit(menu, 20), 0)


if __name__ == "__main__":
    unittest.main(verbosity=2)
