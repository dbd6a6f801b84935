"""The standard window in the real menu: "standartwin" turns the shaped skinned window into an
ordinary one whose history menus list the pages visited, its back button steps through them, and
"Свернуть" brings back the skinned window with its outline, size and place, with and without a
window manager."""
import os
import re
import subprocess
import unittest

import harness
from harness import MenuTestCase, solid_bmp, wait_until

TITLE = "Обычное"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE

WINDOW = (400, 300)
# The outline cuts 30 pixels off the corners and leaves out a strip of 10 pixels on the right, so
# that its extents differ from the window's: 390 x 300 at the window's origin.
CUT = 30
RIGHT = WINDOW[0] - 10
OUTLINE = [(CUT, 0), (RIGHT - CUT, 0), (RIGHT, CUT), (RIGHT, WINDOW[1] - CUT),
           (RIGHT - CUT, WINDOW[1]), (CUT, WINDOW[1]), (0, WINDOW[1] - CUT), (0, CUT),
           (CUT, 0)]
BACKGROUND = (70, 70, 140)
FRAME = (40, 40, 240, 200)  # left, top, right, bottom
BUTTON = (30, 20)
STANDARD = (260, 40)  # the "standartwin" button
PAGES = ["p%d.htm" % n for n in range(1, 10)]
# Every page has one link, a block at its top left, to the next page.
LINK = (0, 0, 60, 50)


def description():
    text = "title=%s\nbackground=no\nvertex\n" % TITLE
    text += ";".join("xy%d=%d,%d" % (i, x, y) for i, (x, y) in enumerate(OUTLINE)) + "\n"
    text += "1_screen=bg.bmp\n"
    text += "1_html\nvx=%d;vy=%d;vw=%d;vh=%d\nfn=<cd>%s;number=1\n" % (FRAME + (PAGES[0],))
    text += ("1 button\nvx=%d;vy=%d;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp\ngo=standartwin\n"
             "hint=x;wav=no\n" % STANDARD)
    return text


def page(n):
    following = PAGES[n + 1] if n + 1 < len(PAGES) else PAGES[0]
    return ('<html><body bgcolor="#e0e0c0"><a href="%s" style="display:block;position:absolute;'
            'left:%dpx;top:%dpx;width:%dpx;height:%dpx"></a></body></html>'
            % ((following,) + LINK)).encode("cp1251")


# xwininfo -shape: the (bounding) window shape extents, "WIDTHxHEIGHT+X+Y" relative to the window.
SHAPE_EXTENTS = re.compile(r"Window shape extents:\s+(\d+)x(\d+)([+-]\d+)([+-]\d+)")


class StandardWindowTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        solid_bmp(self.disc.path("bg.bmp"), WINDOW[0], WINDOW[1], BACKGROUND)
        solid_bmp(self.disc.path("b.bmp"), BUTTON[0], BUTTON[1], (250, 250, 0))
        for n, name in enumerate(PAGES):
            with open(self.disc.path(name), "wb") as f:
                f.write(page(n))
        self.disc.write_description(description())
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.registry_dir)
        for name in ("Animation", "Hint", "Wav", "BGSound"):
            subprocess.run([os.path.join(harness.BIN_DIR, "discmenu-reg"), "add", KEY, "/v",
                            name, "/t", "REG_DWORD", "/d", "0", "/f"], env=env, check=True,
                           capture_output=True)

    # -- the window from outside ---------------------------------------------------------------

    def menu_window(self):
        """The menu's one visible top-level window."""
        windows = self.x.windows_of(self.menu.pid)
        return windows[0] if len(windows) == 1 else None

    def wait_menu_window(self):
        window = wait_until(self.menu_window, 10)
        self.assertIsNotNone(window, "the menu has not one visible window")
        return window

    def shape(self, window):
        """The window's bounding shape extents (width, height, x, y), as the X Shape extension
        reports them through xwininfo; None for a window without a shape of its own."""
        out = subprocess.run(["xwininfo", "-id", str(window), "-shape"], env=self.x.env(),
                             capture_output=True, text=True).stdout
        if "No window shape defined" in out:
            return None
        match = SHAPE_EXTENTS.search(out)
        self.assertIsNotNone(match, out)
        return tuple(int(v) for v in match.groups())

    def window_state(self):
        """The geometry (place and size), the shape's extents, and the colours just inside the
        outline and in the strip it leaves out."""
        window = self.wait_menu_window()
        x, y, width, height = self.x.geometry(window)
        shot = self.x.screenshot()
        return {
            "geometry": (x, y, width, height),
            "shape": self.shape(window),
            "inside": shot.pixel(x + 5, y + WINDOW[1] // 2),
            "strip": shot.pixel(x + RIGHT + 5, y + WINDOW[1] // 2),
        }

    # -- steps ---------------------------------------------------------------------------------

    def start(self):
        self.menu = self.start_menu()
        self.window = self.x.wait_window(TITLE, 20)
        self.assertIsNotNone(self.window, "the menu window did not appear; it wrote:\n%s"
                             % "\n".join(self.log_lines(self.menu)[-20:]))
        self.pages_seen = 0
        self.wait_next_page(PAGES[0])
        self.origin = self.x.geometry(self.wait_menu_window())[:2]

    def wait_next_page(self, name, timeout=20):
        shown = self.wait_trace(self.menu, "page", after=self.pages_seen, timeout=timeout)
        self.pages_seen += 1
        self.assertEqual(shown, self.disc.path(name))

    def click_window(self, x, y):
        window = self.wait_menu_window()
        self.x.xdotool("mousemove", "--window", str(window), str(x), str(y))
        self.x.xdotool("click", "1")

    def click_link(self):
        self.click_window(FRAME[0] + LINK[0] + LINK[2] // 2, FRAME[1] + LINK[1] + LINK[3] // 2)

    def histories(self):
        """Every navigation the window traced: (back menu, forward menu), items top down."""
        found = []
        for _, text in self.trace(self.menu, "history"):
            back, forward = re.match(r"back ?(.*) forward ?(.*)$", text).groups()
            found.append((re.findall(r'"([^"]*)"', back), re.findall(r'"([^"]*)"', forward)))
        return found

    def wait_history(self, after):
        wait_until(lambda: len(self.histories()) > after, 10)
        found = self.histories()
        self.assertGreater(len(found), after, "the navigation was not updated")
        return found[-1]

    def tool(self, name):
        """The centre of a tool button, in window coordinates, as the window traced it."""
        lines = wait_until(lambda: self.trace(self.menu, "tools"), 10)
        self.assertTrue(lines, "the tool bar's buttons were not placed")
        places = dict(item.split("=") for item in lines[-1][1].split())
        x, y, width, height = (int(v) for v in places[name].split(","))
        return x + width // 2, y + height // 2

    def enter(self):
        entries = len(self.trace(self.menu, "standard"))
        self.click_window(STANDARD[0] + BUTTON[0] // 2, STANDARD[1] + BUTTON[1] // 2)
        self.assertEqual(self.wait_trace(self.menu, "standard", after=entries), "window")

    def leave(self):
        leaves = len(self.trace(self.menu, "skinned"))
        self.click_window(*self.tool("return"))
        self.assertEqual(self.wait_trace(self.menu, "skinned", after=leaves), "window")

    # -- the tests -----------------------------------------------------------------------------

    def test_entering_and_leaving_restores_the_outline_size_and_place(self):
        self.start()
        before = self.window_state()
        self.assertEqual(before["geometry"][2:], WINDOW)
        self.assertEqual(before["shape"], (RIGHT, WINDOW[1], 0, 0))
        self.assertEqual(before["inside"], BACKGROUND)
        self.assertNotEqual(before["strip"], BACKGROUND, "the strip is outside the outline")

        for round in (1, 2):
            with self.subTest(round=round):
                self.enter()
                # The standard window has no outline.
                unshaped = wait_until(lambda: self.shape(self.wait_menu_window()) is None, 10)
                self.assertTrue(unshaped, "the standard window kept the outline: %s" %
                                (self.shape(self.wait_menu_window()),))
                window = self.wait_menu_window()
                if self.with_wm:
                    grown = wait_until(lambda: self.x.geometry(window)[2] > WINDOW[0], 10)
                    self.assertTrue(grown, "the standard window was not maximised")
                else:
                    # Without a window manager nothing maximises it: the user resizes it.
                    self.x.xdotool("windowsize", str(window), "520", "410")
                    resized = wait_until(lambda: self.x.geometry(window)[2:] == (520, 410), 10)
                    self.assertTrue(resized, "the window could not be resized")
                self.leave()
                wait_until(lambda: self.window_state() == before, 10)
                self.assertEqual(self.window_state(), before)

    def caption(self):
        return subprocess.run(["xdotool", "getwindowname", str(self.wait_menu_window())],
                              env=self.x.env(), capture_output=True, text=True).stdout.strip()

    def test_a_title_in_windows_1251_reaches_the_caption_as_written(self):
        # No charset declared and nothing Cyrillic but the title: too little for the engine to
        # tell the code page from.
        title = "Простая страница"
        with open(self.disc.path(PAGES[0]), "wb") as f:
            f.write(("<html><head><title>%s</title></head><body>Plain text.</body></html>"
                     % title).encode("cp1251"))
        self.start()
        self.enter()
        caption = wait_until(lambda: self.caption().startswith(TITLE + "   " + title), 10)
        self.assertTrue(caption, self.caption())

    def test_a_page_followed_in_the_standard_window_brings_its_title(self):
        titles = ["Первая страница", "Вторая страница"]
        for n, title in enumerate(titles):
            with open(self.disc.path(PAGES[n]), "wb") as f:
                f.write(page(n).replace(b"<body", ("<title>%s</title><body" % title)
                                        .encode("cp1251"), 1))
        self.start()
        self.enter()
        # The page fills the window below the tool bar now: its link starts under the bar.
        back_x, back_y = self.tool("back")
        self.click_window(LINK[2] // 2, back_y + 20 + LINK[3] // 2)
        self.wait_next_page(PAGES[1])
        # The caption and the back menu show the titles, however late the second one came.
        caption = wait_until(lambda: self.caption().startswith(TITLE + "   " + titles[1]), 10)
        self.assertTrue(caption, self.caption())
        back, forward = self.histories()[-1]
        self.assertEqual(back, ["%s--%s" % (titles[0], self.disc.path(PAGES[0]))])

    def test_the_history_menus_list_the_pages_visited_and_back_steps(self):
        self.start()
        for name in PAGES[1:]:
            self.click_link()
            self.wait_next_page(name)
        seen = len(self.histories())
        self.enter()
        back, forward = self.wait_history(seen)
        # The seven pages before the current one, nearest on top.
        self.assertEqual(back, [self.disc.path(p) for p in reversed(PAGES[1:8])])
        self.assertEqual(forward, [])
        # The caption the desktop shows: the menu's title, three spaces and the page, once.
        name = subprocess.run(["xdotool", "getwindowname", str(self.wait_menu_window())],
                              env=self.x.env(), capture_output=True, text=True).stdout.strip()
        self.assertTrue(name.startswith(TITLE + "   "), name)
        self.assertTrue(name.endswith(PAGES[8].replace("\\", "/")), name)

        seen = len(self.histories())
        self.click_window(*self.tool("back"))
        self.wait_next_page(PAGES[7])
        back, forward = self.wait_history(seen)
        self.assertEqual(back, [self.disc.path(p) for p in reversed(PAGES[0:7])])
        self.assertEqual(forward, [self.disc.path(PAGES[8])])


class StandardWindowWithWindowManagerTest(StandardWindowTest):
    with_wm = True


if __name__ == "__main__":
    unittest.main(verbosity=2)
