"""Start-up in awkward surroundings: FIFOs where files are read, parameters that look like Qt's own
options, a first screen without a picture, and a disc folder whose path has characters outside
the Windows Cyrillic code page."""
import os
import unittest

from harness import HELP_WINDOW, Disc, MenuTestCase, solid_bmp, wait_until

TITLE = "Запуск"
BG = (200, 40, 40)
SWITCH = (0, 200, 200)

# The first screen's switch is off: its goup runs the tool during the first screen's replay, just
# before the window is shown.
DESCRIPTION = """title=запуск
1_screen=bg1.bmp
2_screen=bg2.bmp
1_switchone
vx=250;vy=200;fn1=s.bmp;fn2=s.bmp;fn3=s.bmp;fn4=s.bmp;state=off;store=no;goup=run=<cd>bin\\tool.sh=replay;godown=;hint=x;wav=no
"""

TOOL = """#!/bin/sh
echo "$*" >> '%s'
"""


class StartupFaultTest(MenuTestCase):
    def make_disc(self, disc=None):
        disc = disc or self.disc
        solid_bmp(disc.path("bg1.bmp"), 320, 240, BG)
        solid_bmp(disc.path("bg2.bmp"), 100, 100, (0, 0, 255))
        solid_bmp(disc.path("s.bmp"), 30, 20, SWITCH)
        self.runs_file = os.path.join(disc.root, "runs.txt")
        os.makedirs(disc.path("bin"))
        with open(disc.path("bin", "tool.sh"), "w") as f:
            f.write(TOOL % self.runs_file)
        os.chmod(disc.path("bin", "tool.sh"), 0o755)
        disc.write_description(DESCRIPTION)

    def runs(self):
        if not os.path.exists(self.runs_file):
            return []
        with open(self.runs_file) as f:
            return f.read().splitlines()

    def end_all(self):
        """Ends what the case before started, windows included."""
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        gone = wait_until(lambda: not self.x.find_windows(TITLE)
                          and not self.x.find_windows(HELP_WINDOW), 10)
        self.assertTrue(gone, "the windows of the case before did not go")

    def assert_first_screen_painted(self, process):
        # A program that ends gives up at once; one that hangs is given a loaded machine's time.
        wait_until(lambda: self.x.find_windows(TITLE) or process.poll() is not None, 20)
        window = self.x.wait_window(TITLE, 0)
        if window is None:
            self.fail("the menu window did not appear (exit %s, replay runs %s): %s"
                      % (process.poll(), self.runs(),
                         self.stderr_of(process).decode(errors="replace")[-1000:]))
        x, y, w, h = self.x.geometry(window)
        self.assertEqual((w, h), (320, 240))
        seen = []

        def painted():
            shot = self.x.screenshot()
            seen[:] = [shot.pixel(x + 160, y + 120), shot.pixel(x + 265, y + 210)]
            return seen == [BG, SWITCH]

        self.assertTrue(wait_until(painted, 10),
                        "the first screen with its switch was not painted: %s" % seen)

    def test_a_fifo_font_beside_the_program_is_skipped(self):
        # Fonts beside the program are added at start; a FIFO would block the reader for ever.
        self.make_disc()
        os.mkfifo(self.disc.path("hang.ttf"))
        self.assert_first_screen_painted(self.start_menu())

    def test_a_first_screen_without_a_picture_gives_an_empty_window_and_runs_on(self):
        # The picture is missing, or a FIFO that would block its reader: either way it does not
        # load, and the window has no size. The Animation setting is on (the default): the show
        # step must still come to its end (the trace line "shown"), though no paint ever comes.
        cases = {
            "missing": lambda path: None,
            "fifo": os.mkfifo,
        }
        for number, (name, make) in enumerate(cases.items()):
            with self.subTest(name):
                self.end_all()
                self.disc = Disc(os.path.join(self.tmp, "case-%d" % number))
                self.make_disc()
                os.remove(self.disc.path("bg1.bmp"))
                make(self.disc.path("bg1.bmp"))
                menu = self.start_menu()
                self.assertTrue(wait_until(lambda: self.runs(), 20),
                                "start-up did not reach the first screen's replay")
                self.assertEqual(self.runs(), ["replay"])
                self.wait_trace(menu, "shown", timeout=20)
                # Nothing of the menu shows: no window with its title, or one of at most 1x1.
                for window in self.x.find_windows(TITLE):
                    w, h = self.x.geometry(window)[2:]
                    self.assertTrue(w <= 1 and h <= 1,
                                    "the menu shows a window of %dx%d" % (w, h))
                # It runs on: a second start with the same title ends at once, as duplicates do.
                self.assertIsNone(menu.poll(), "the menu must keep running")
                self.assertEqual(self.wait_exit(self.start_menu()), 0)
                self.assertIsNone(menu.poll(), "the menu must keep running")

    def test_parameters_qt_knows_start_the_help_viewer_too(self):
        # Any parameter makes the program the help viewer, also one Qt would take as its own.
        self.make_disc()
        cases = [["-reverse"], ["--style=fusion"], ["-style", "fusion"],
                 ["-platform", "xcb"], ["-display", self.x.display]]
        for args in cases:
            with self.subTest(" ".join(args)):
                self.end_all()
                viewer = self.start_menu(*args)
                # Whichever window comes first tells which path the program took.
                wait_until(lambda: self.x.find_windows(HELP_WINDOW) or self.x.find_windows(TITLE), 10)
                found = self.x.find_windows(HELP_WINDOW)
                self.assertTrue(found, "the help viewer did not start (exit %s); menu windows: %s"
                                % (viewer.poll(), self.x.find_windows(TITLE)))
                self.assertEqual(self.x.find_windows(TITLE), [])
                self.assertEqual(self.runs(), [], "the menu's start-up must not run")
                self.assertFalse(os.path.exists(self.registry_dir))

    def test_a_disc_folder_outside_the_cyrillic_code_page_works(self):
        cases = {
            "Cyrillic": "Диск",
            "Latin with a diaeresis": "zoë",
            "Chinese": "用户",
        }
        for name, folder in cases.items():
            with self.subTest(name):
                self.end_all()
                self.disc = Disc(os.path.join(self.tmp, folder, "menu"))
                self.make_disc()
                self.assert_first_screen_painted(self.start_menu())
                # A command naming a program on the disc finds it there.
                self.assertTrue(wait_until(lambda: self.runs() == ["replay"], 10),
                                "the replay ran the tool: %s" % self.runs())


if __name__ == "__main__":
    unittest.main(verbosity=2)
