"""Start-up outcomes of the real menu: normal start, second copy, missing or unreadable
description, plain sources beside the program, oversized description, command-line mode."""
import os
import time
import unittest

from harness import HELP_WINDOW, MenuTestCase, solid_bmp, wait_until

TITLE = "Проверка"
BG = (200, 40, 40)

DESCRIPTION = """title=проверка
vertex
xy0=20,0;xy1=300,0;xy2=320,20;xy3=320,240;xy4=0,240;xy5=0,20;xy6=20,0
1_screen=bg1.bmp
2_screen=bg2.bmp
"""


class StartupTest(MenuTestCase):
    def make_disc(self, description=DESCRIPTION):
        solid_bmp(self.disc.path("bg1.bmp"), 320, 240, BG)
        solid_bmp(self.disc.path("bg2.bmp"), 100, 100, (0, 0, 255))
        self.disc.write_description(description)

    def test_normal_start_shows_first_background_centred_in_its_outline(self):
        self.make_disc()
        self.start_menu(DISCMENU_TRANSITIONS="missing")
        window = self.x.wait_window(TITLE)
        self.assertIsNotNone(window, "the menu window did not appear")
        x, y, w, h = self.x.geometry(window)
        self.assertEqual((w, h), (320, 240))
        self.assertEqual((x, y), ((1024 - 320) // 2, (768 - 240) // 2))
        shot = wait_until(lambda: (lambda s: s if s.pixel(x + 160, y + 120) == BG else None)(
            self.x.screenshot()), 5)
        self.assertIsNotNone(shot, "the background was not painted")
        # The cut corner lies outside the outline: the root window shows through there.
        self.assertNotEqual(shot.pixel(x + 2, y + 2), BG)
        self.assertEqual(shot.pixel(x + 25, y + 2), BG)

    def test_second_copy_with_same_title_ends_silently_and_first_stays(self):
        self.make_disc()
        first = self.start_menu()
        window = self.x.wait_window(TITLE)
        self.assertIsNotNone(window)
        before = self.x.geometry(window)
        second = self.start_menu()
        self.assertEqual(self.wait_exit(second), 0)
        self.assertIsNone(first.poll(), "the first copy must keep running")
        self.assertEqual(self.x.find_windows(TITLE), [window])
        self.assertEqual(self.x.geometry(window), before)
        # A menu with another title runs beside it.
        other = self.tmp + "/other"
        os.makedirs(other)
        os.symlink(self.disc.path("discmenu"), other + "/discmenu")
        solid_bmp(other + "/bg1.bmp", 100, 100, (0, 255, 0))
        with open(other + "/s.txt", "w", encoding="utf-8") as f:
            f.write("title=другое\n1_screen=bg1.bmp\n")
        import subprocess
        from harness import BIN_DIR
        subprocess.run([BIN_DIR + "/discmenu-coder", "encode", "--crlf", other + "/s.txt",
                        other + "/Struct.cfs"], check=True)
        self.start_menu(program=other + "/discmenu")
        self.assertIsNotNone(self.x.wait_window("Другое"))

    def test_guard_is_released_when_the_first_copy_is_killed(self):
        self.make_disc()
        first = self.start_menu()
        self.assertIsNotNone(self.x.wait_window(TITLE))
        first.kill()
        first.wait()
        self.start_menu()
        self.assertIsNotNone(self.x.wait_window(TITLE), "a new copy must start after a crash")

    def test_missing_or_unreadable_description_ends_silently(self):
        solid_bmp(self.disc.path("bg1.bmp"), 50, 50, BG)
        cases = {
            "missing": lambda: None,
            "dangling link": lambda: os.symlink("nowhere.cfs", self.disc.path("Struct.cfs")),
            "fifo": lambda: os.mkfifo(self.disc.path("Struct.cfs")),
            "folder": lambda: os.mkdir(self.disc.path("Struct.cfs")),
        }
        for name, make in cases.items():
            with self.subTest(name):
                path = self.disc.path("Struct.cfs")
                if os.path.isdir(path) and not os.path.islink(path):
                    os.rmdir(path)
                elif os.path.lexists(path):
                    os.unlink(path)
                make()
                p = self.start_menu()
                self.assertEqual(self.wait_exit(p), 0)
                self.assertEqual(self.stderr_of(p).strip(), b"")
                self.assertFalse(os.path.exists(self.registry_dir))

    def test_plain_sources_beside_the_program_show_warnings_then_end(self):
        self.make_disc()
        with open(self.disc.path("Struct.txt"), "w") as f:
            f.write("title=x\n")
        with open(self.disc.path("Coder.exe"), "w") as f:
            f.write("")
        p = self.start_menu()
        # Two warnings, one after the other, each closed with its OK button.
        for _ in range(2):
            box = self.x.wait_window("Warning")
            self.assertIsNotNone(box, "a warning box was expected")
            self.x.press_key(box, "Return")
            wait_until(lambda: box not in self.x.find_windows("Warning"), 5)
        self.assertEqual(self.wait_exit(p), 0)
        self.assertEqual(self.x.find_windows(TITLE), [])
        self.assertFalse(os.path.exists(self.registry_dir))

    def test_oversized_description_shows_the_size_message_and_writes_nothing(self):
        self.make_disc()
        with open(self.disc.path("Struct.cfs"), "ab") as f:
            f.write(b"\0" * 131073)
        p = self.start_menu()
        box = wait_until(lambda: self.x.find_windows("discmenu"), 10)
        self.assertTrue(box, "the size message box was expected")
        self.x.press_key(box[0], "Return")
        self.assertEqual(self.wait_exit(p), 0)
        self.assertEqual(self.x.find_windows(TITLE), [])
        self.assertFalse(os.path.exists(self.registry_dir))
        self.assertEqual(os.listdir(self.temp_dir), [])

    def test_any_parameter_starts_the_help_viewer_without_reading_the_description(self):
        # No description at all: the help viewer needs none, and two of them may run at once.
        a = self.start_menu("help\\index.htm")
        b = self.start_menu("unrelated")
        self.assertTrue(wait_until(lambda: len(self.x.find_windows(HELP_WINDOW)) == 2, 10))
        self.assertIsNone(a.poll())
        self.assertIsNone(b.poll())
        self.assertFalse(os.path.exists(self.registry_dir))
        self.assertEqual(os.listdir(self.temp_dir), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
