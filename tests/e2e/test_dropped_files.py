"""Files dropped on the menu's window: a page opens in the current screen's frame, a sound plays
(the background music stops for it and comes back when it ends)."""
import os
import unittest

from dragging import DragSource
from harness import MenuTestCase, solid_bmp
from test_media import tone_wav

DESCRIPTION = """title=перетаскивание
bgsounddef=[music\\long.wav]
1_screen=bg.bmp
1_html
vx=20;vy=20;vw=380;vh=280
fn=start.htm;number=1
"""


class DroppedFilesTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        solid_bmp(self.disc.path("bg.bmp"), 400, 300, (30, 60, 90))
        with open(self.disc.path("start.htm"), "w") as f:
            f.write("<html><body>start</body></html>")
        os.makedirs(self.disc.path("music"))
        tone_wav(self.disc.path("music", "long.wav"), 60000)
        self.disc.write_description(DESCRIPTION)
        # The user's files, away from the disc, in a folder whose name has capitals and spaces.
        self.files = os.path.join(self.tmp, "Dropped Files")
        os.makedirs(self.files)
        self.menu = self.start_menu(DISCMENU_TRANSITIONS="missing")
        self.assertEqual(self.wait_trace(self.menu, "page", timeout=30),
                         self.disc.path("start.htm"))
        self.window = self.x.wait_window("Перетаскивание")
        self.assertIsNotNone(self.window)

    def drop(self, path):
        x, y, w, h = self.x.geometry(self.window)
        DragSource(self, [path]).drop_on(x + w // 2, y + h // 2)
        self.assertEqual(self.wait_trace(self.menu, "drop"), path)

    def test_a_dropped_page_opens_in_the_frame(self):
        page = os.path.join(self.files, "Setup.HTM")
        with open(page, "w") as f:
            f.write("<html><body>setup</body></html>")
        self.drop(page)
        self.assertEqual(self.wait_trace(self.menu, "page", after=1, timeout=30), page)

    def test_a_dropped_sound_plays_and_the_music_comes_back_after_it(self):
        self.assertEqual(self.wait_trace(self.menu, "music", timeout=20), "0")
        sound = os.path.join(self.files, "Bell.WAV")
        tone_wav(sound, 300)
        self.drop(sound)
        # The music stopped for the sound; when the sound has played to its end the music goes on.
        self.assertEqual(self.wait_trace(self.menu, "music", after=1, timeout=20), "0")


if __name__ == "__main__":
    unittest.main(verbosity=2)
