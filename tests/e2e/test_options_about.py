"""Captions, the slide show, the about box and the settings dialog in the real menu: captions drawn
into the pictures of the button they lie on, "nextpic"/"prevpic" stepping the picture box, the
about box opening with its strip effect and handing its links to the desktop, and settings changed
in the dialog surviving a restart."""
import os
import signal
import subprocess
import unittest

import harness
from harness import MenuTestCase, solid_bmp, wait_until

TITLE = "Подписи и настройки"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE

WINDOW = (400, 300)
BACKGROUND = (60, 60, 60)
BUTTON = (120, 40)
BUTTON_LOOKS = {1: (0, 0, 120), 2: (0, 0, 200), 3: (0, 0, 60)}

# Buttons (left, top) and their commands.
BUTTONS = {"about": (20, 20), "nextpic": (20, 80), "prevpic": (20, 140)}
# Bare background, where the pointer rests between clicks.
BARE = (20, 260)

# Captions: on the about button one for its normal picture and one for its highlight, and one on
# no element at all. Colours that no picture of the disc holds.
NORMAL_CAPTION = (255, 0, 255)
HIGHLIGHT_CAPTION = (255, 255, 0)
STRAY_CAPTION = (0, 255, 255)

# The picture box (left, top, right, bottom) and its pictures, each filling the box.
BOX = (200, 20, 360, 140)
SLIDES = {"red.bmp": (200, 0, 0), "green.bmp": (0, 200, 0), "blue.bmp": (0, 0, 200)}

# The about box: a large picture, so its strip effect takes seconds; two link lines and a close
# button.
ABOUT_SIZE = (480, 320)
ABOUT_COLOUR = (30, 140, 200)
CLOSE = (400, 270)
CLOSE_SIZE = (60, 30)
CLOSE_LOOKS = ((200, 40, 40), (240, 200, 40))
LINKS = {"web": ((20, 20), "www.example.org", "http://www.example.org"),
         "mail": ((20, 60), "info@example.org", "mailto:info@example.org")}

XDG_OPEN = """#!/bin/sh
printf '%%s\\n' "$@" > '%s.part'
mv '%s.part' '%s'
"""


def description():
    text = "title=%s\nbackground=no\n1_screen=bg.bmp\n" % TITLE
    for go, (vx, vy) in BUTTONS.items():
        text += ("1 button\nvx=%d;vy=%d;fn1=b1.bmp;fn2=b2.bmp;fn3=b3.bmp\ngo=%s\nhint=x;wav=no\n"
                 % (vx, vy, go))
    caption = ("1_text\nvx=%d;vy=%d;font=DejaVu Sans;size=16;style=bold;color=%d,%d,%d\n"
               "value=ЖЖЖ;pic=%d;idenf=c\n")
    about = BUTTONS["about"]
    text += caption % ((about[0] + 6, about[1] + 6) + NORMAL_CAPTION + (1,))
    text += caption % ((about[0] + 6, about[1] + 6) + HIGHLIGHT_CAPTION + (2,))
    text += caption % ((BARE[0] + 150, BARE[1]) + STRAY_CAPTION + (1,))
    text += "1_image\nvx=%d;vy=%d;vw=%d;vh=%d\ndir=<cd>slides\n" % BOX
    return text


def about_description():
    text = "picture=about.bmp\n"
    for (vx, vy), value, _ in LINKS.values():
        text += ("text vx=%d;vy=%d\nfont=DejaVu Sans;size=14;style=underline;color=255,255,255\n"
                 "idenf=url;value=%s\n" % (vx, vy, value))
    text += "button\nvx=%d;vy=%d;fn1=close1.bmp;fn2=close2.bmp;hint=x;wav=no\n" % CLOSE
    return text


class OptionsAboutTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        solid_bmp(self.disc.path("bg.bmp"), WINDOW[0], WINDOW[1], BACKGROUND)
        for look, rgb in BUTTON_LOOKS.items():
            solid_bmp(self.disc.path("b%d.bmp" % look), BUTTON[0], BUTTON[1], rgb)
        for name, rgb in SLIDES.items():
            solid_bmp(self.disc.path("slides", name), BOX[2] - BOX[0], BOX[3] - BOX[1], rgb)
        self.disc.write_description(description())
        solid_bmp(self.disc.path("about.bmp"), ABOUT_SIZE[0], ABOUT_SIZE[1], ABOUT_COLOUR)
        solid_bmp(self.disc.path("close1.bmp"), CLOSE_SIZE[0], CLOSE_SIZE[1], CLOSE_LOOKS[0])
        solid_bmp(self.disc.path("close2.bmp"), CLOSE_SIZE[0], CLOSE_SIZE[1], CLOSE_LOOKS[1])
        self.disc.write_description(about_description(), name="About.cfs")

    # -- the store -----------------------------------------------------------------------------

    def reg(self, *args):
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.registry_dir)
        return subprocess.run([os.path.join(harness.BIN_DIR, "discmenu-reg"), *args], env=env,
                              check=True, capture_output=True, text=True).stdout

    def set_values(self, **values):
        for name, value in values.items():
            self.reg("add", KEY, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f")

    def stored(self, name):
        for line in self.reg("query", KEY, "/v", name).splitlines():
            parts = line.split()
            if parts[:2] == [name, "REG_DWORD"]:
                return parts[2]
        self.fail("no value %s in the store" % name)

    # -- the menu ------------------------------------------------------------------------------

    def start(self, animation=0, hint=0, **env):
        # Without hints no tooltip covers the pixels looked at.
        self.set_values(Animation=animation, Hint=hint, Wav=0, BGSound=0, RunSlideShow=0,
                        SlideShowTime=5)
        self.open(**env)

    def open(self, **env):
        self.menu = self.start_menu(**env)
        self.window = self.x.wait_window(TITLE, 20)
        self.assertIsNotNone(self.window, "the menu window did not appear; it wrote:\n%s"
                             % "\n".join(self.log_lines(self.menu)[-20:]))
        self.origin = self.x.geometry(self.window)[:2]
        # The whole picture is on view (a transition, when there is one, has ended).
        self.wait_colour(BARE, BACKGROUND, "the menu's background")
        self.wait_colour((BUTTONS["nextpic"][0] + 2, BUTTONS["nextpic"][1] + 2), BUTTON_LOOKS[1],
                         "the button's picture")

    def click(self, name):
        vx, vy = BUTTONS[name]
        self.x.xdotool("mousemove", str(self.origin[0] + vx + BUTTON[0] - 10),
                       str(self.origin[1] + vy + BUTTON[1] - 5))
        self.x.xdotool("click", "1")
        self.rest()

    def rest(self):
        self.x.xdotool("mousemove", str(self.origin[0] + BARE[0]), str(self.origin[1] + BARE[1]))

    def pixel(self, shot, x, y):
        return shot.pixel(self.origin[0] + x, self.origin[1] + y)

    def wait_colour(self, place, rgb, what, timeout=10):
        ok = wait_until(lambda: self.pixel(self.x.screenshot(), *place) == rgb, timeout, 0.1)
        self.assertTrue(ok, "%s: the pixel at %s is %s, not %s" % (
            what, place, self.pixel(self.x.screenshot(), *place), rgb))

    def colours_in(self, shot, left, top, width, height):
        return {self.pixel(shot, x, y) for y in range(top, top + height)
                for x in range(left, left + width)}

    def menu_windows(self):
        return self.x.windows_of(self.menu.pid)

    def restart(self):
        self.menu.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(self.menu, 20), 0)
        self.open()

    # -- captions ------------------------------------------------------------------------------

    def test_captions_are_drawn_into_the_pictures_of_the_button_they_lie_on(self):
        self.start()
        shot = self.x.screenshot()
        # Button, its colours in the normal look.
        cases = [("about", {NORMAL_CAPTION}), ("nextpic", set()), ("prevpic", set())]
        for name, captions in cases:
            with self.subTest(button=name):
                colours = self.colours_in(shot, *BUTTONS[name], *BUTTON)
                self.assertEqual(colours - {BUTTON_LOOKS[1]}, captions)
        everything = self.colours_in(shot, 0, 0, *WINDOW)
        self.assertNotIn(STRAY_CAPTION, everything, "a caption on no element is not shown")
        self.assertNotIn(HIGHLIGHT_CAPTION, everything, "the highlight's caption shows too early")

        # Under the pointer the highlight shows, with its own caption only.
        vx, vy = BUTTONS["about"]
        self.x.xdotool("mousemove", str(self.origin[0] + vx + BUTTON[0] - 10),
                       str(self.origin[1] + vy + BUTTON[1] - 5))
        self.wait_colour((vx + BUTTON[0] - 3, vy + 3), BUTTON_LOOKS[2], "the highlight")
        colours = self.colours_in(self.x.screenshot(), vx, vy, *BUTTON)
        self.assertEqual(colours - {BUTTON_LOOKS[2]}, {HIGHLIGHT_CAPTION})

    # -- slide show ----------------------------------------------------------------------------

    def box_colour(self):
        centre = ((BOX[0] + BOX[2]) // 2, (BOX[1] + BOX[3]) // 2)
        return self.pixel(self.x.screenshot(), *centre)

    def wait_box_changes(self, before, what):
        ok = wait_until(lambda: self.box_colour() not in (before, BACKGROUND), 10, 0.1)
        self.assertTrue(ok, "%s: the box still shows %s" % (what, self.box_colour()))
        return self.box_colour()

    def test_nextpic_and_prevpic_step_through_the_folder_and_wrap_round(self):
        self.start()
        # The folder's order is the file system's: the first picture is any of the three.
        self.assertTrue(wait_until(lambda: self.box_colour() in SLIDES.values(), 10),
                        "the box shows %s, no picture of its folder" % (self.box_colour(),))
        seen = [self.box_colour()]
        for _ in range(3):
            self.click("nextpic")
            seen.append(self.wait_box_changes(seen[-1], "nextpic"))
        self.assertEqual(sorted(seen[:3]), sorted(SLIDES.values()), "every picture in turn")
        self.assertEqual(seen[3], seen[0], "after the last picture the first one again")
        self.click("prevpic")
        self.assertEqual(self.wait_box_changes(seen[3], "prevpic"), seen[2])

    # -- about box -----------------------------------------------------------------------------

    def about_window(self):
        found = wait_until(lambda: [w for w in self.menu_windows() if w != self.window], 10)
        self.assertTrue(found, "the about box did not appear")
        self.assertEqual(len(found), 1, "one about box")
        return found[0]

    def test_the_about_box_opens_with_its_effect_and_hands_its_links_to_the_desktop(self):
        tools = os.path.join(self.tmp, "tools")
        os.makedirs(tools)
        record = os.path.join(self.tmp, "xdg-open.txt")
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write(XDG_OPEN % (record, record, record))
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        self.start(animation=1, PATH=tools + os.pathsep + os.environ.get("PATH", ""))

        self.click("about")
        box = self.about_window()
        left, top, width, height = self.x.geometry(box)
        self.assertEqual((width, height), ABOUT_SIZE)
        # Points of the bare picture, away from the texts and the button.
        grid = [(left + x, top + y) for y in range(100, 261, 40)
                for x in list(range(0, ABOUT_SIZE[0] - 100, 40)) + [ABOUT_SIZE[0] - 1]]
        filled = []

        def whole():
            shot = self.x.screenshot()
            filled.append(sum(shot.pixel(x, y) == ABOUT_COLOUR for x, y in grid))
            return filled[-1] == len(grid)

        self.assertTrue(wait_until(whole, 30, 0.02), "the box never showed its whole picture; "
                        "points of its colour seen: %s" % filled)
        self.assertTrue([n for n in filled if 0 < n < len(grid)],
                        "the box's picture did not fill in over time: %s" % filled)
        # Pointer moves are ignored until the effect ends: once one lights the close button up,
        # the box takes the pointer.
        corners = [(left + CLOSE[0] + 10, top + CLOSE[1] + 10),
                   (left + CLOSE[0] + 20, top + CLOSE[1] + 15)]
        lit = (left + CLOSE[0] + CLOSE_SIZE[0] - 3, top + CLOSE[1] + 3)

        def lights_up():
            corners.reverse()
            self.x.xdotool("mousemove", *map(str, corners[0]))
            return self.x.screenshot().pixel(*lit) == CLOSE_LOOKS[1]

        self.assertTrue(wait_until(lights_up, 10, 0.1), "the close button never lit up")

        for name, ((vx, vy), _, opened) in LINKS.items():
            with self.subTest(link=name):
                if os.path.exists(record):
                    os.remove(record)
                self.x.xdotool("mousemove", str(left + vx + 10), str(top + vy + 8))
                self.x.xdotool("click", "1")
                self.assertTrue(wait_until(lambda: os.path.exists(record), 10),
                                "xdg-open was not started")
                with open(record) as f:
                    self.assertEqual(f.read().splitlines(), [opened])
                self.assertIn(box, self.menu_windows(), "a link leaves the box open")

        self.x.xdotool("mousemove", str(left + CLOSE[0] + 10), str(top + CLOSE[1] + 10))
        self.x.xdotool("click", "1")
        self.assertTrue(wait_until(lambda: box not in self.menu_windows(), 10),
                        "the button did not close the box")

    # -- settings dialog -----------------------------------------------------------------------

    def open_options(self):
        self.x.press_key(self.window, "F9")
        dialog = self.x.wait_window("Настройки", 10)
        self.assertIsNotNone(dialog, "F9 did not open the settings dialog")
        return dialog

    def keys(self, dialog, *keys):
        for key in keys:
            self.x.press_key(dialog, key)

    # The dialog opens with OK focused. Backwards from OK the hint box is the main tab's last
    # control; forwards, Cancel and then the tab bar, whose arrow keys change tabs. This disc has
    # no player, so the pictures' tab is the bar's last: two steps right stop there, and the
    # slide show's box and its slider follow.
    TO_HINT = ("shift+Tab",)
    TO_TAB_BAR = ("Tab", "Tab")
    HINT_TO_SLIDER = ("Tab",) + TO_TAB_BAR + ("Right", "Right", "Tab", "Tab")

    def close_with_ok(self, dialog):
        self.keys(dialog, "Return")
        self.assertTrue(wait_until(lambda: not self.x.find_windows("Настройки"), 10),
                        "Enter did not close the dialog")

    def test_settings_changed_in_the_dialog_are_stored_and_shown_after_a_restart(self):
        self.start(hint=1)
        dialog = self.open_options()
        self.keys(dialog, *self.TO_HINT, "space", *self.HINT_TO_SLIDER, "Home", "Right", "Right")
        self.close_with_ok(dialog)
        self.assertEqual((self.stored("Hint"), self.stored("SlideShowTime")), ("0x0", "0x3"))

        self.restart()
        # The dialog shows the stored values: the hint box unticked (a press ticks it) and the
        # slider at 3 (one step right is 4). OK stores what it then shows.
        dialog = self.open_options()
        self.keys(dialog, *self.TO_HINT, "space", *self.HINT_TO_SLIDER, "Right")
        self.close_with_ok(dialog)
        self.assertEqual((self.stored("Hint"), self.stored("SlideShowTime")), ("0x1", "0x4"))


if __name__ == "__main__":
    unittest.main(verbosity=2)
