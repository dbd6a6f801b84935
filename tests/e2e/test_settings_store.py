"""The menu's settings in the real store, seen through discmenu-reg: defaults written back on the
first start, presence-dependent values, and a store that cannot be used."""
import os
import subprocess
import unittest

from harness import BIN_DIR, MenuTestCase, solid_bmp

KEY = "HKCU\\SOFTWARE\\Tovarin\\Настройки"


class SettingsStoreTest(MenuTestCase):
    def reg(self, *args):
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.registry_dir)
        return subprocess.run([os.path.join(BIN_DIR, "discmenu-reg"), *args], env=env,
                              capture_output=True, text=True)

    def values(self):
        out = self.reg("query", KEY)
        self.assertEqual(out.returncode, 0, out.stderr)
        found = {}
        for line in out.stdout.splitlines()[1:]:
            parts = line.split()
            if len(parts) >= 3:
                found[parts[0]] = (parts[1], parts[2])
        return found

    def start_and_wait(self, description):
        solid_bmp(self.disc.path("bg.bmp"), 60, 40, (10, 200, 10))
        self.disc.write_description(description)
        self.start_menu(DISCMENU_TRANSITIONS="missing")
        self.assertIsNotNone(self.x.wait_window("Настройки"))

    def test_first_start_writes_the_defaults_and_no_slide_show_values_without_pictures(self):
        self.start_and_wait("title=настройки\n1_screen=bg.bmp\n")
        values = self.values()
        for name in ("Clip", "Wav", "BGSound", "Animation", "Hint"):
            self.assertEqual(values.get(name), ("REG_DWORD", "0x1"), name)
        for name in ("RunSlideShow", "SlideShowTime", "ImageSequence", "AutoStartPlayer",
                     "NamePlayList1"):
            self.assertNotIn(name, values)

    def test_picture_areas_bring_the_slide_show_values_and_wrong_types_are_replaced(self):
        self.reg("add", KEY, "/v", "SlideShowTime", "/t", "REG_SZ", "/d", "seven", "/f")
        self.reg("add", KEY, "/v", "Hint", "/t", "REG_DWORD", "/d", "0", "/f")
        self.start_and_wait("title=настройки\n1_screen=bg.bmp\n1_image\nvx=1;vy=1;vw=9;vh=9\ndir=pics\n")
        values = self.values()
        self.assertEqual(values["RunSlideShow"], ("REG_DWORD", "0x0"))
        self.assertEqual(values["SlideShowTime"], ("REG_DWORD", "0x5"))
        self.assertEqual(values["ImageSequence"], ("REG_DWORD", "0x0"))
        self.assertEqual(values["Hint"], ("REG_DWORD", "0x0"), "a stored value is kept")

    def test_a_store_that_is_no_database_leaves_the_menu_running_silently(self):
        os.makedirs(self.registry_dir)
        with open(os.path.join(self.registry_dir, "registry.db"), "wb") as f:
            f.write(b"this is not a database" * 100)
        self.start_and_wait("title=настройки\n1_screen=bg.bmp\n")
        self.assertEqual(self.x.find_windows("Warning"), [])
        out = self.reg("query", KEY)
        self.assertEqual(out.returncode, 1)
        self.assertIn("ERROR", out.stderr)


if __name__ == "__main__":
    unittest.main(verbosity=2)
