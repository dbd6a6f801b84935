"""discmenu-coder preview: an author's disc folder shown as the disc, without a link to the program
in it, with a settings store of its own, and on the screen asked for."""
import glob
import os
import signal
import subprocess
import unittest

from harness import BIN_DIR, MenuTestCase, solid_bmp, wait_until

CODER = os.path.join(BIN_DIR, "discmenu-coder")
REG = os.path.join(BIN_DIR, "discmenu-reg")
TITLE = "Предпросмотр"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE
COLOURS = [(200, 40, 40), (40, 200, 40), (40, 40, 200)]


class PreviewTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        # The author's folder: no link to the program, the plain source kept elsewhere.
        self.author = os.path.join(self.tmp, "author", "Мой диск")
        os.makedirs(self.author)
        self.home = os.path.join(self.tmp, "home")

    def write_disc(self, description):
        source = os.path.join(self.tmp, "Struct.txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(description)
        subprocess.run([CODER, "encode", "--crlf", source, os.path.join(self.author, "Struct.cfs")],
                       check=True)

    def three_screens(self):
        for n, colour in enumerate(COLOURS, 1):
            solid_bmp(os.path.join(self.author, "pics", "bg%d.bmp" % n), 240, 160, colour)
        self.write_disc("title=предпросмотр\n1_screen=pics\\bg1.bmp\n2_screen=pics\\bg2.bmp\n"
                        "3_screen=pics\\bg3.bmp\n")

    def preview_env(self):
        # The user's own store is where it would be without the variable: under HOME.
        env = self.menu_env(DISCMENU_TRANSITIONS="missing")
        for name in ("DISCMENU_REGISTRY_DIR", "DISCMENU_DRIVE_ROOT", "XDG_CONFIG_HOME"):
            env.pop(name, None)
        return env

    def preview(self, *args):
        self.started += 1
        log_path = os.path.join(self.tmp, "preview-%d.txt" % self.started)
        with open(log_path, "wb") as err:
            p = subprocess.Popen([CODER, "preview", *args], env=self.preview_env(),
                                 stdout=subprocess.DEVNULL, stderr=err)
        p.log_path = log_path
        self.processes.append(p)
        return p

    def end(self, process):
        # The preview passes the request on to the menu, which ends through its shut-down.
        process.send_signal(signal.SIGTERM)
        return self.wait_exit(process, 20)

    def snapshot(self):
        found = {}
        for folder, _, files in os.walk(self.author):
            for name in [folder] + [os.path.join(folder, f) for f in files]:
                info = os.lstat(name)
                found[os.path.relpath(name, self.author)] = (info.st_size, info.st_mtime_ns,
                                                             info.st_mode)
        return found

    def private_stores(self):
        return glob.glob(os.path.join(self.temp_dir, "discmenu-preview-*"))

    def test_a_disc_folder_shows_as_the_disc_with_a_private_store(self):
        self.three_screens()
        before = self.snapshot()
        p = self.preview(self.author)
        window = self.x.wait_window(TITLE, 30)
        self.assertIsNotNone(window, "the previewed menu did not appear:\n%s"
                             % self.stderr_of(p).decode(errors="replace"))
        # The first screen's picture, read from the folder, sizes the window.
        self.assertEqual(self.x.geometry(window)[2:], (240, 160))
        self.wait_trace(p, "shown")

        # The menu writes its settings (the defaults of missing ones) at start, into its own store.
        stores = self.private_stores()
        self.assertEqual(len(stores), 1)
        query = subprocess.run([REG, "query", KEY, "/v", "Animation"], capture_output=True,
                               env=dict(os.environ, DISCMENU_REGISTRY_DIR=stores[0]))
        self.assertEqual(query.returncode, 0, query.stderr)

        self.assertEqual(self.end(p), 0)
        self.assertEqual(self.private_stores(), [], "the private store must be removed")
        self.assertFalse(os.path.exists(os.path.join(self.home, ".config", "discmenu")),
                         "nothing may be written to the user's store")
        self.assertEqual(self.snapshot(), before, "nothing may be written into the disc folder")

    def test_a_store_named_by_the_author_is_used_and_kept(self):
        self.three_screens()
        store = os.path.join(self.tmp, "store")
        p = self.preview("--registry", store, self.author)
        self.assertIsNotNone(self.x.wait_window(TITLE, 30))
        self.wait_trace(p, "shown")
        self.assertEqual(self.end(p), 0)
        query = subprocess.run([REG, "query", KEY, "/v", "Animation"], capture_output=True,
                               env=dict(os.environ, DISCMENU_REGISTRY_DIR=store))
        self.assertEqual(query.returncode, 0, query.stderr)
        self.assertEqual(self.private_stores(), [])

    def test_the_menu_starts_on_the_screen_asked_for(self):
        self.three_screens()
        p = self.preview("--screen", "3", self.author)
        window = self.x.wait_window(TITLE, 30)
        self.assertIsNotNone(window)
        self.assertEqual(self.wait_trace(p, "screen"), "2")
        x, y, w, h = self.x.geometry(window)
        shown = wait_until(lambda: self.x.screenshot().pixel(x + w // 2, y + h // 2) == COLOURS[2],
                           10)
        self.assertTrue(shown, "the third screen's picture is not on view")
        self.assertEqual(self.end(p), 0)

    def test_a_screen_without_a_background_is_refused_with_a_clear_message(self):
        solid_bmp(os.path.join(self.author, "bg1.bmp"), 100, 100, COLOURS[0])
        self.write_disc("title=предпросмотр\n1_screen=bg1.bmp\n2_screen=gone.bmp\n"
                        "4_screen=\n5_screen=bg1.bmp\n")
        cases = {
            "6": "screen 6 is not in %s/Struct.cfs, which describes 5 screens" % self.author,
            "2": "screen 2 has no background: its picture %s/gone.bmp is missing" % self.author,
            "3": 'screen 3 has no background: %s/Struct.cfs has no "3_screen=" line' % self.author,
            "4": 'screen 4 has no background: its "4_screen=" line names no picture',
            "0": "--screen takes a screen number from 1: 0",
            "x": "--screen takes a screen number from 1: x",
        }
        for screen, message in cases.items():
            with self.subTest(screen=screen):
                p = self.preview("--screen", screen, self.author)
                self.assertEqual(self.wait_exit(p), 1)
                self.assertEqual(self.stderr_of(p).decode(),
                                 "discmenu-coder: %s\n" % message)
        self.assertEqual(self.x.find_windows(TITLE), [])
        self.assertEqual(self.private_stores(), [])

    def test_a_folder_without_a_description_is_refused(self):
        cases = {
            "no description": (self.author, "has no Struct.cfs"),
            "no folder": (os.path.join(self.tmp, "nowhere"), "is not a folder"),
        }
        for name, (folder, message) in cases.items():
            with self.subTest(name):
                p = self.preview(folder)
                self.assertEqual(self.wait_exit(p), 1)
                self.assertIn(message, self.stderr_of(p).decode())


if __name__ == "__main__":
    unittest.main()
