"""HTML frames in the real menu: a page shown at its element's rectangle, links followed, copied
and handed to the desktop, the history buttons setting the switch that asked for a page, a page
preloaded for another screen, the search through the page and the disc's other pages with its
message dialog, and the double click that asks for the standard window."""
import http.server
import os
import subprocess
import threading
import time
import unittest

import harness
from harness import MenuTestCase, solid_bmp, wait_until

TITLE = "Страницы"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE

WINDOW = (400, 300)
BACKGROUNDS = {1: (70, 70, 70), 2: (70, 70, 140), 3: (140, 70, 70), 4: (70, 140, 70)}
BUTTON = (30, 20)
BUTTON_COLOUR = (250, 250, 0)
SWITCH_OFF, SWITCH_ON = (200, 0, 0), (0, 200, 0)
SWITCH_LIT_OFF, SWITCH_LIT_ON = (100, 0, 0), (0, 100, 0)

# Every frame sits at the same rectangle of its screen: left, top, right, bottom.
FRAME = (20, 20, 220, 160)

# Page colours, each page's own.
COLOURS = {
    "first.htm": (32, 192, 64),
    "second.htm": (192, 160, 32),
    "third.htm": (32, 96, 224),
    "pre.htm": (224, 64, 192),
    "start2.htm": (64, 224, 224),
    "docs/other.htm": (240, 240, 160),
}

# Buttons and switches of the window (left, top).
BACK, FORWARD = (240, 20), (280, 20)
SWITCH = (240, 60)
PRELOAD = (240, 100)
TO_SCREEN = {1: (240, 140), 2: (280, 140), 3: (320, 140), 4: (360, 140)}
CASE = (240, 180)
FIND = (240, 220)
SEARCH_BOX = (20, 180, 220, 200)
# A place on the bare background of every screen.
BARE = (100, 250)

# The word sought: on the first page and in one other page of the disc, in windows-1251.
WORD = "ежевика"

# Link blocks of the pages, in page coordinates: left, top, width, height.
LINK_BLOCKS = [(0, 0, 60, 50), (70, 0, 60, 50), (140, 0, 60, 50)]

DIALOG_PICTURE = (360, 90)


def button(screen, place, go):
    return ("%d button\nvx=%d;vy=%d;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp\ngo=%s\nhint=x;wav=no\n"
            % (screen, place[0], place[1], go))


def description():
    text = "title=%s\nbackground=no\n" % TITLE
    for screen in sorted(BACKGROUNDS):
        text += "%d_screen=bg%d.bmp\n" % (screen, screen)
    html = "%d_html\nvx=%d;vy=%d;vw=%d;vh=%d\nfn=<cd>%s;number=%d\n"
    # Screen 1: a frame with the history buttons, a switch whose commands show pages, a button
    # that preloads screen 2's frame, the search box and its button.
    text += html % ((1,) + FRAME + ("first.htm", 1))
    text += button(1, BACK, "back") + button(1, FORWARD, "forward")
    text += ("1 switchone\nvx=%d;vy=%d;fn1=s1.bmp;fn2=s2.bmp;fn3=s3.bmp;fn4=s4.bmp\n"
             "state=off;store=off\ngoup=html1=<cd>first.htm;godown=html1=<cd>second.htm\n"
             "hint=x;wav=no\n" % SWITCH)
    text += button(1, PRELOAD, "html2=<cd>pre.htm")
    text += ("1_findtxt\nvx=%d;vy=%d;vw=%d;vh=%d\nframe=main\nnofiles=[zzzz]\nnumber=1\n"
             "hint=x\n" % SEARCH_BOX)
    text += button(1, FIND, "findnext1")
    # Screen 2: a frame of its own; screen 3: no frame; screen 4: a frame whose page is missing.
    text += html % ((2,) + FRAME + ("start2.htm", 2))
    text += html % ((4,) + FRAME + ("missing.htm", 3))
    for screen in sorted(BACKGROUNDS):
        text += button(screen, CASE, "caseon")
        for target, place in TO_SCREEN.items():
            if target != screen:
                text += button(screen, place, str(target))
    return text


DIALOG = """_picture1 dlg.bmp
_text
vx=10;vy=10;vw=350
font=DejaVu Sans;size=10;style=bold
color=0,0,0
value=unused
1_button
vx=20;vy=55;align=left
fn1=yes.bmp;fn2=yes.bmp
go=yes;hint=Да;wav=no
1_button
vx=310;vy=55;align=right
fn1=no.bmp;fn2=no.bmp
go=no;hint=Нет;wav=no
"""


def page(colour, links=(), text=""):
    """A page of one colour whose links are blocks at the places of LINK_BLOCKS, so that a click
    at a known place hits them; its text sits below them. No charset is declared: the menu reads
    it as windows-1251."""
    blocks = "".join(
        '<a href="%s" style="display:block;position:absolute;left:%dpx;top:%dpx;width:%dpx;'
        'height:%dpx"></a>' % ((href,) + LINK_BLOCKS[i]) for i, href in enumerate(links))
    body = ('<html><body bgcolor="#%02x%02x%02x">%s<div style="position:absolute;left:4px;'
            'top:70px">%s</div></body></html>' % (colour + (blocks, text)))
    return body.encode("cp1251")


XDG_OPEN = """#!/bin/sh
printf '%%s\\n' "$@" > '%s.part'
mv '%s.part' '%s'
"""


class Requests(http.server.BaseHTTPRequestHandler):
    seen = []

    def do_GET(self):
        Requests.seen.append(self.path)
        self.send_response(200)
        self.end_headers()
        self.wfile.write(b"<html><body>fetched</body></html>")

    def log_message(self, *args):
        pass


class HtmlFrameTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        # A web server on this machine: a link to it must never be fetched by the engine.
        Requests.seen = []
        self.server = http.server.HTTPServer(("127.0.0.1", 0), Requests)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.addCleanup(self.server.server_close)
        self.addCleanup(self.server.shutdown)
        self.web_link = "http://127.0.0.1:%d/page?from=menu" % self.server.server_address[1]
        self.make_disc()
        # A Russian keyboard: xdotool types Cyrillic through keys the layout has, instead of
        # remapping a spare key for each letter (which loses letters now and then).
        subprocess.run(["setxkbmap", "ru"], env=self.x.env(), check=True)

    def make_disc(self):
        for screen, rgb in BACKGROUNDS.items():
            solid_bmp(self.disc.path("bg%d.bmp" % screen), WINDOW[0], WINDOW[1], rgb)
        solid_bmp(self.disc.path("b.bmp"), BUTTON[0], BUTTON[1], BUTTON_COLOUR)
        for n, rgb in enumerate((SWITCH_OFF, SWITCH_LIT_OFF, SWITCH_LIT_ON, SWITCH_ON), 1):
            solid_bmp(self.disc.path("s%d.bmp" % n), BUTTON[0], BUTTON[1], rgb)
        pages = {
            "first.htm": page(COLOURS["first.htm"],
                              ["second.htm", "copy:payload.txt", self.web_link],
                              "Лес: " + WORD + "."),
            "second.htm": page(COLOURS["second.htm"], ["third.htm", "plain.htm"],
                               "Вторая страница."),
            # A page that sets no background of its own.
            "plain.htm": b"<html><body></body></html>",
            "third.htm": page(COLOURS["third.htm"], [], "Третья страница."),
            "pre.htm": page(COLOURS["pre.htm"]),
            "start2.htm": page(COLOURS["start2.htm"]),
            "docs/other.htm": page(COLOURS["docs/other.htm"], [], "Куст: " + WORD + "."),
        }
        for name, data in pages.items():
            os.makedirs(os.path.dirname(self.page_path(name)), exist_ok=True)
            with open(self.page_path(name), "wb") as f:
                f.write(data)
        with open(self.disc.path("payload.txt"), "w") as f:
            f.write("copied by a link\n")
        self.disc.write_description(description())
        solid_bmp(self.disc.path("dlg.bmp"), DIALOG_PICTURE[0], DIALOG_PICTURE[1],
                  (220, 220, 220))
        solid_bmp(self.disc.path("yes.bmp"), 30, 20, (0, 160, 0))
        solid_bmp(self.disc.path("no.bmp"), 30, 20, (160, 0, 0))
        self.disc.write_description(DIALOG, name="Dialog.cfs")

    def page_path(self, name):
        return self.disc.path(*name.split("/"))

    def start(self, **env):
        # No transitions, hints or sounds: pictures are what they are at once, and no tooltip
        # covers the pixels looked at.
        for name in ("Animation", "Hint", "Wav", "BGSound"):
            self.reg("add", KEY, "/v", name, "/t", "REG_DWORD", "/d", "0", "/f")
        self.menu = self.start_menu(**env)
        self.window = self.x.wait_window(TITLE, 20)
        self.assertIsNotNone(self.window, "the menu window did not appear; it wrote:\n%s"
                             % "\n".join(self.log_lines(self.menu)[-20:]))
        self.origin = self.x.geometry(self.window)[:2]
        self.wait_page("first.htm")

    def reg(self, *args):
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.registry_dir)
        subprocess.run([os.path.join(harness.BIN_DIR, "discmenu-reg"), *args], env=env,
                       check=True, capture_output=True)

    # -- waiting -------------------------------------------------------------------------------

    def count(self, kind):
        return len(self.trace(self.menu, kind))

    def wait_page(self, name, timeout=20):
        """Waits until the frame has painted the page (its trace line, wherever it is among the
        page lines so far)."""
        wanted = self.page_path(name)
        found = wait_until(lambda: wanted in [t for _, t in self.trace(self.menu, "page")],
                           timeout)
        if not found:
            self.fail("the page %s was not shown; pages so far: %s" %
                      (name, self.trace(self.menu, "page")))

    def wait_next_page(self, name, timeout=20):
        """Waits for the next page line and checks that it names the page."""
        shown = self.wait_trace(self.menu, "page", after=self.pages_seen, timeout=timeout)
        self.pages_seen += 1
        self.assertEqual(shown, self.page_path(name))

    def wait_command(self, command, timeout=10):
        wanted = '"%s"' % command
        ok = wait_until(lambda: wanted in [t for _, t in self.trace(self.menu, "command")],
                        timeout)
        self.assertTrue(ok, "the command %s did not run; commands: %s"
                        % (command, self.trace(self.menu, "command")))

    def barrier(self):
        """Clicks the caseon button and waits for its command: every click before it that the
        window handles itself has been handled."""
        before = self.trace(self.menu, "command").count(("command", '"caseon"'))
        self.click(CASE, centre=True)
        ok = wait_until(lambda: self.trace(self.menu, "command").count(
            ("command", '"caseon"')) > before, 10)
        self.assertTrue(ok, "the menu did not run a later command")

    # -- pointer and pixels --------------------------------------------------------------------

    def click(self, place, centre=False, repeat=1):
        x, y = place
        if centre:
            x, y = x + BUTTON[0] // 2, y + BUTTON[1] // 2
        self.x.xdotool("mousemove", str(self.origin[0] + x), str(self.origin[1] + y))
        if repeat > 1:
            self.x.xdotool("click", "--repeat", str(repeat), "--delay", "80", "1")
        else:
            self.x.xdotool("click", "1")
        # The pointer leaves at once, so no element stays lit.
        self.x.xdotool("mousemove", str(self.origin[0] + BARE[0]), str(self.origin[1] + BARE[1]))

    def click_link(self, index):
        left, top, width, height = LINK_BLOCKS[index]
        self.click((FRAME[0] + left + width // 2, FRAME[1] + top + height // 2))

    def pixel(self, shot, x, y):
        return shot.pixel(self.origin[0] + x, self.origin[1] + y)

    def wait_colour(self, place, rgb, what, timeout=10):
        ok = wait_until(lambda: self.pixel(self.x.screenshot(), *place) == rgb, timeout, 0.1)
        self.assertTrue(ok, "%s: the pixel at %s is %s, not %s" % (
            what, place, self.pixel(self.x.screenshot(), *place), rgb))

    def wait_switch(self, on, what, timeout=10):
        """Waits until the switch shows a picture of the state: its plain one, or the lit one a
        press draws (a silent press leaves that until the pointer passes over it)."""
        pictures = (SWITCH_ON, SWITCH_LIT_ON) if on else (SWITCH_OFF, SWITCH_LIT_OFF)
        ok = wait_until(lambda: self.pixel(self.x.screenshot(), *SWITCH) in pictures, timeout,
                        0.1)
        self.assertTrue(ok, "%s: the switch shows %s, not the switch %s" % (
            what, self.pixel(self.x.screenshot(), *SWITCH), "on" if on else "off"))

    def wait_frame_colour(self, name, timeout=10):
        """The bottom-right corner of the frame, away from the page's text and links."""
        self.wait_colour((FRAME[2] - 3, FRAME[3] - 3), COLOURS[name], name, timeout)

    # -- the tests -----------------------------------------------------------------------------

    def test_a_page_fills_its_element_rectangle_and_nothing_beyond(self):
        self.start()
        self.wait_frame_colour("first.htm")
        shot = self.x.screenshot()
        left, top, right, bottom = FRAME
        inside = [(left, top), (right - 1, top), (left, bottom - 1), (right - 1, bottom - 1),
                  (left + 150, top + 120)]
        outside = [(left - 1, top + 60), (right, top + 60), (left + 100, top - 1),
                   (left + 100, bottom)]
        for place in inside:
            self.assertEqual(self.pixel(shot, *place), COLOURS["first.htm"], place)
        for place in outside:
            self.assertEqual(self.pixel(shot, *place), BACKGROUNDS[1], place)

    def test_the_window_stays_the_same_x_window_with_its_pixels_while_the_engine_comes_up(self):
        for name in ("Animation", "Hint", "Wav", "BGSound"):
            self.reg("add", KEY, "/v", name, "/t", "REG_DWORD", "/d", "0", "/f")
        self.menu = self.start_menu()
        window = self.x.wait_window(TITLE, 20)
        self.assertIsNotNone(window, "the menu window did not appear")
        origin = self.x.geometry(window)[:2]
        bare = (origin[0] + BARE[0], origin[1] + BARE[1])
        self.assertTrue(wait_until(lambda: self.x.screenshot().pixel(*bare) == BACKGROUNDS[1], 10),
                        "the first screen was not painted")
        # From the first paint until a while after the page is on view (the engine comes up in
        # between), the menu stays one X window and a bare point of its background keeps its
        # colour: a window made anew goes black and gets another id.
        seen = set()
        windows = set()
        page_at = None
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            windows.update(self.x.find_windows(TITLE))
            seen.add(self.x.screenshot().pixel(*bare))
            if page_at is None and self.trace(self.menu, "page"):
                page_at = time.monotonic()
            if page_at is not None and time.monotonic() > page_at + 1.5:
                break
        self.assertIsNotNone(page_at, "the page was not shown")
        self.assertEqual(windows, {window})
        self.assertEqual(seen, {BACKGROUNDS[1]})
        # The page's own window is kept above the menu's by being transient for it.
        pages = [w for w in self.x.xdotool("search", "--onlyvisible", "--pid",
                                           str(self.menu.pid)).stdout.split()
                 if self.x.is_page_window(int(w))]
        self.assertEqual(len(pages), 1, "one window shows the page")
        transient = subprocess.run(["xprop", "-id", pages[0], "WM_TRANSIENT_FOR"],
                                   env=self.x.env(), capture_output=True, text=True).stdout
        self.assertIn("window id # 0x%x" % window, transient)
        # And the page is where its frame is, inside the menu's own window.
        self.origin = origin
        self.wait_frame_colour("first.htm")

    def test_links_and_history_buttons_set_the_switch_of_the_page(self):
        self.start()
        self.pages_seen = self.count("page")
        self.wait_switch(False, "the switch starts off")
        # The switch's down command shows the second page.
        self.click(SWITCH, centre=True)
        self.wait_next_page("second.htm")
        self.wait_switch(True, "the switch was clicked on")
        # A link of that page is followed in the frame.
        self.click_link(0)
        self.wait_next_page("third.htm")
        self.wait_frame_colour("third.htm")
        # Back to the second page: the page its command showed, the switch stays on.
        self.click(BACK, centre=True)
        self.wait_next_page("second.htm")
        self.wait_frame_colour("second.htm")
        # Back to the first page, which the switch's up command asked for: the switch goes off,
        # without its command running again.
        commands = self.count("command")
        self.click(BACK, centre=True)
        self.wait_next_page("first.htm")
        self.wait_switch(False, "back to the first page")
        # Forward to the second page: the switch is on again.
        self.click(FORWARD, centre=True)
        self.wait_next_page("second.htm")
        self.wait_switch(True, "forward to the second page")
        # It is on indeed: a click turns it off and runs its up command.
        self.click(SWITCH, centre=True)
        self.wait_next_page("first.htm")
        self.assertEqual([t for _, t in self.trace(self.menu, "command")[commands:]],
                         ['"back"', '"forward"', '"html1=%s"' % self.page_path("first.htm")],
                         "the switches the history buttons pressed ran no command")

    def test_a_page_without_a_background_shows_on_the_one_of_the_page_before(self):
        self.start()
        self.pages_seen = self.count("page")
        self.click_link(0)
        self.wait_next_page("second.htm")
        self.wait_frame_colour("second.htm")
        self.click_link(1)
        self.wait_next_page("plain.htm")
        self.wait_frame_colour("second.htm")

    def test_a_page_preloaded_for_another_screen_shows_there(self):
        self.start()
        self.click(PRELOAD, centre=True)
        self.wait_command("html2=<cd>pre.htm")
        screens = self.count("screen")
        self.click(TO_SCREEN[2], centre=True)
        self.assertEqual(self.wait_trace(self.menu, "screen", after=screens), "1")
        self.wait_page("pre.htm")
        self.wait_frame_colour("pre.htm")
        self.assertNotIn(self.page_path("start2.htm"),
                         [t for _, t in self.trace(self.menu, "page")],
                         "screen 2's start page was shown instead of the preloaded one")

    def test_a_copy_link_without_a_path_box_copies_nothing(self):
        self.start()
        self.click_link(1)
        # The next link of the same page comes after it through the same way: once its page is
        # shown, the copy link has been handled.
        self.click_link(0)
        self.wait_page("second.htm")
        # The menu's current folder is its own (the disc) since start-up, which lies inside the
        # test's folder: each file is counted once, by its real path.
        copies = set()
        for folder in (self.tmp, os.readlink("/proc/%d/cwd" % self.menu.pid)):
            for root, _, files in os.walk(folder):
                copies |= {os.path.realpath(os.path.join(root, f))
                           for f in files if f == "payload.txt"}
        self.assertEqual(copies, {os.path.realpath(self.disc.path("payload.txt"))})

    def test_a_web_link_goes_to_the_desktop_and_is_not_fetched(self):
        tools = os.path.join(self.tmp, "tools")
        os.makedirs(tools)
        record = os.path.join(self.tmp, "xdg-open.txt")
        with open(os.path.join(tools, "xdg-open"), "w") as f:
            f.write(XDG_OPEN % (record, record, record))
        os.chmod(os.path.join(tools, "xdg-open"), 0o755)
        self.start(PATH=tools + os.pathsep + os.environ.get("PATH", ""))
        self.click_link(2)
        self.assertTrue(wait_until(lambda: os.path.exists(record), 10),
                        "xdg-open was not started")
        with open(record) as f:
            self.assertEqual(f.read().splitlines(), [self.web_link])
        # The frame stays on its page, and a later link is still followed.
        self.click_link(0)
        self.wait_page("second.htm")
        self.assertEqual(Requests.seen, [], "the engine fetched the web link")

    def type_word(self, word):
        left, top, right, bottom = SEARCH_BOX
        self.click((left + 10, (top + bottom) // 2))
        self.x.xdotool("type", "--delay", "10", word)

    def menu_windows(self):
        return self.x.windows_of(self.menu.pid)

    def wait_dialog(self, message):
        self.assertEqual(self.wait_trace(self.menu, "dialog"), message)
        found = wait_until(lambda: [w for w in self.menu_windows() if w != self.window], 10)
        self.assertTrue(found, "the message dialog did not appear")
        self.assertEqual(len(found), 1, "one dialog window")
        return found[0]

    def close_dialog(self, dialog, key):
        self.x.press_key(dialog, key)
        self.assertTrue(wait_until(lambda: dialog not in self.menu_windows(), 10),
                        "%s did not close the dialog" % key)
        # The menu goes on: a later click runs its command.
        self.barrier()

    def search_to_the_other_page(self):
        """Enter in the box finds the word on the page shown; the search button searches on: the
        page has no second match, so the walk through the disc's pages opens the other page
        that has the word."""
        self.type_word(WORD)
        self.x.press_key(self.window, "Return")
        self.assertEqual(self.wait_trace(self.menu, "found"),
                         '"%s"' % self.page_path("first.htm"))
        self.pages_seen = self.count("page")
        self.click(FIND, centre=True)
        self.assertEqual(self.wait_trace(self.menu, "found", after=1),
                         '"%s"' % self.page_path("docs/other.htm"))
        self.wait_next_page("docs/other.htm")
        self.wait_frame_colour("docs/other.htm")

    def test_the_search_finds_the_word_on_the_page_then_in_another_page(self):
        self.start()
        self.search_to_the_other_page()

    # The walk opens the page it found and selects the word there, so the next search goes past
    # it to the end of the walk and its message.
    def test_searching_on_goes_past_the_word_the_walk_opened_to_the_not_found_message(self):
        self.start()
        self.search_to_the_other_page()
        self.click(FIND, centre=True)
        wait_until(lambda: self.trace(self.menu, "found")[2:] or self.trace(self.menu, "dialog"),
                   10)
        self.assertEqual(self.trace(self.menu, "found")[2:], [],
                         "the search found the word the walk had opened once more")
        self.wait_dialog('Текст "%s" не найден.' % WORD)

    def test_a_word_found_nowhere_brings_the_message_dialog_which_enter_closes(self):
        self.start()
        word = "ольха"
        self.type_word(word)
        self.x.press_key(self.window, "Return")
        dialog = self.wait_dialog('Текст "%s" не найден.' % word)
        self.assertEqual(self.trace(self.menu, "found"), [])
        self.assertEqual(self.x.geometry(dialog)[2:], DIALOG_PICTURE,
                         "a short message keeps the size of the dialog's picture")
        self.close_dialog(dialog, "Return")

    def test_a_long_message_widens_the_dialog(self):
        self.start()
        word = "щ" * 80
        self.type_word(word)
        self.click(FIND, centre=True)
        dialog = self.wait_dialog('Текст "%s" не найден.' % word)
        width, height = self.x.geometry(dialog)[2:]
        self.assertGreater(width, DIALOG_PICTURE[0])
        self.assertEqual(height, DIALOG_PICTURE[1])
        self.close_dialog(dialog, "Escape")

    def test_a_double_click_on_the_background_opens_the_standard_window_only_beside_a_frame(self):
        self.start()
        # Screen, whether its frame is on view.
        cases = [(3, False), (4, False), (1, True)]
        for screen, with_frame in cases:
            with self.subTest(screen=screen):
                screens = self.count("screen")
                self.click(TO_SCREEN[screen], centre=True)
                self.assertEqual(self.wait_trace(self.menu, "screen", after=screens),
                                 str(screen - 1))
                self.wait_colour(BARE, BACKGROUNDS[screen], "screen %d is on view" % screen)
                self.click(BARE, repeat=2)
                if with_frame:
                    self.assertEqual(self.wait_trace(self.menu, "standard"), "window")
                else:
                    self.barrier()
                    self.assertEqual(self.trace(self.menu, "standard"), [])


if __name__ == "__main__":
    unittest.main(verbosity=2)
