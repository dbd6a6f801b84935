"""Discs laid out to make the menu lose the user's files, run in the real menu: a "copy:" link
whose target is the file itself through a link, disc fonts that are links to the user's font and
to a private file, a game registered at the user's Documents folder, and a private temporary
folder someone else made first with a link inside. Each test checks what the user keeps: the
files' contents and modes, the folders."""
import os
import shutil
import stat
import subprocess
import unittest

import harness
from harness import MenuTestCase, solid_bmp, wait_until

TITLE = "Чужой диск"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE
GAME = "Игра"
GAME_KEY = "HKLM\\SOFTWARE\\Kelvorn\\" + GAME

SOURCE_DIR = os.environ.get("DISCMENU_SOURCE_DIR", os.path.join(
    os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))
ARCHIVE = os.path.join(SOURCE_DIR, "tests", "fixtures", "rar", "test_read_format_rar.rar")
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

WINDOW = (600, 400)
BUTTON = (30, 20)
FRAME = (10, 10, 410, 330)
PATH_BOX = (420, 10, 590, 30)
BUTTONS = {
    "installfonts": (420, 40),
    "delgame=" + GAME: (460, 40),
    "caseon": (500, 40),
}
BARE = (500, 300)
# The start page's links: blocks at known places (page coordinates: left, top, width, height).
LINKS = ["copy:notes.txt", "test_read_format_rar.rar"]
LINK_BLOCKS = [(10 + 70 * i, 10, 60, 40) for i in range(len(LINKS))]

UNINSTALLER = """#!/bin/sh
'{reg}' delete '{key}' /v instdir /f >/dev/null
printf '%s\\n' "$@" > '{record}.part'
mv '{record}.part' '{record}'
"""


def write(path, content, mode=None):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(content)
    if mode is not None:
        os.chmod(path, mode)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def mode_of(path):
    return stat.S_IMODE(os.lstat(path).st_mode)


def entries(folder):
    return sorted(os.listdir(folder))


class HostileFilesTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        for needed in (ARCHIVE, FONT):
            if not os.path.isfile(needed):
                self.fail("missing: %s" % needed)
        self.home = os.path.join(self.tmp, "home")
        self.data_home = os.path.join(self.tmp, "data")
        os.makedirs(self.home)
        solid_bmp(self.disc.path("bg.bmp"), WINDOW[0], WINDOW[1], (70, 70, 70))
        solid_bmp(self.disc.path("b.bmp"), BUTTON[0], BUTTON[1], (250, 250, 0))
        blocks = "".join(
            '<a href="%s" style="display:block;position:absolute;left:%dpx;top:%dpx;width:%dpx;'
            'height:%dpx;background:#3060c0"></a>' % ((href,) + LINK_BLOCKS[i])
            for i, href in enumerate(LINKS))
        write(self.disc.path("start.htm"),
              ("<html><body bgcolor=\"#d0d0d0\">%s</body></html>" % blocks).encode("cp1251"))
        text = "title=%s\nbackground=no\n1_screen=bg.bmp\n" % TITLE
        text += "1_html\nvx=%d;vy=%d;vw=%d;vh=%d\nfn=<cd>start.htm;number=1\n" % FRAME
        # The path box names the disc's own folder through a link in the home folder.
        text += "1_path\nvx=%d;vy=%d;vw=%d;vh=%d\npathdef=~/alias\nhint=x\n" % PATH_BOX
        for go, (x, y) in BUTTONS.items():
            text += ("1 button\nvx=%d;vy=%d;fn1=b.bmp;fn2=b.bmp;fn3=b.bmp\ngo=%s\nhint=x;wav=no\n"
                     % (x, y, go))
        self.disc.write_description(text)

    def start(self):
        for name in ("Animation", "Hint", "Wav", "BGSound"):
            self.reg("add", KEY, "/v", name, "/t", "REG_DWORD", "/d", "0", "/f")
        self.menu = self.start_menu(XDG_DATA_HOME=self.data_home)
        self.window = self.x.wait_window(TITLE, 20)
        self.assertIsNotNone(self.window, "the menu window did not appear; it wrote:\n%s"
                             % "\n".join(self.log_lines(self.menu)[-20:]))
        self.assertTrue(wait_until(lambda: self.disc.path("start.htm") in self.pages(), 20),
                        "the start page was not shown")
        # The window gets a new X window when the engine's view joins it.
        self.window = self.x.wait_window(TITLE, 10)
        self.origin = self.x.geometry(self.window)[:2]

    def reg(self, *args):
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.registry_dir)
        return subprocess.run([os.path.join(harness.BIN_DIR, "discmenu-reg"), *args], env=env,
                              check=True, capture_output=True, text=True)

    def pages(self):
        return [t for _, t in self.trace(self.menu, "page")]

    def barrier(self):
        """Clicks caseon and waits for its command: every click before it has been handled."""
        before = self.trace(self.menu, "command").count(("command", '"caseon"'))
        self.press("caseon")
        self.assertTrue(wait_until(lambda: self.trace(self.menu, "command").count(
            ("command", '"caseon"')) > before, 20), "the menu did not run a later command")

    def click(self, place):
        self.click_in_window(self.origin, place, BARE)

    def press(self, go):
        x, y = BUTTONS[go]
        self.click((x + BUTTON[0] // 2, y + BUTTON[1] // 2))

    def click_link(self, link):
        left, top, width, height = LINK_BLOCKS[LINKS.index(link)]
        self.click((FRAME[0] + left + width // 2, FRAME[1] + top + height // 2))

    # -- the tests -----------------------------------------------------------------------------

    def test_a_copy_onto_the_file_itself_keeps_it(self):
        write(self.disc.path("notes.txt"), b"the only copy\n", 0o640)
        os.symlink(self.disc.dir, os.path.join(self.home, "alias"))
        before = entries(self.disc.dir)
        self.start()
        self.click_link("copy:notes.txt")
        self.barrier()
        self.assertEqual(read(self.disc.path("notes.txt")), b"the only copy\n")
        self.assertEqual(mode_of(self.disc.path("notes.txt")), 0o640)
        self.assertEqual(entries(self.disc.dir), before)

    def test_disc_fonts_that_are_links_are_not_copied(self):
        fonts = os.path.join(self.data_home, "fonts")
        os.makedirs(fonts)
        shutil.copyfile(FONT, os.path.join(fonts, "Mine.ttf"))
        write(os.path.join(self.home, "private.key"), b"secret\n", 0o600)
        # Disc "fonts": the user's own font (the same name in the font folder) and a private file.
        os.symlink(os.path.join(fonts, "Mine.ttf"), self.disc.path("Mine.ttf"))
        os.symlink(os.path.join(self.home, "private.key"), self.disc.path("key.ttf"))
        self.start()
        self.press("installfonts")
        self.assertTrue(wait_until(lambda: len(self.trace(self.menu, "installfonts")) == 2, 15),
                        "the fonts were not looked at: %s" % self.trace(self.menu, "installfonts"))
        self.barrier()
        self.assertEqual(read(os.path.join(fonts, "Mine.ttf")), read(FONT))
        self.assertEqual(entries(fonts), ["Mine.ttf"])
        self.assertEqual(read(os.path.join(self.home, "private.key")), b"secret\n")
        self.assertEqual(mode_of(os.path.join(self.home, "private.key")), 0o600)

    def test_a_game_registered_at_the_documents_folder_removes_nothing_of_it(self):
        documents = os.path.join(self.home, "Documents")
        write(os.path.join(documents, "letter.txt"), b"dear\n", 0o644)
        write(os.path.join(documents, "Work", "report.txt"), b"figures\n")
        write(os.path.join(documents, "Uninst.isu"), b"log\n")
        record = os.path.join(self.tmp, "uninstaller.txt")
        write(os.path.join(self.tmp, "windows", "IsUninst.exe"), UNINSTALLER.format(
            reg=os.path.join(harness.BIN_DIR, "discmenu-reg"), key=GAME_KEY,
            record=record).encode(), 0o755)
        self.reg("add", GAME_KEY, "/v", "instdir", "/t", "REG_SZ", "/d", documents, "/f")
        self.start()
        self.press("delgame=" + GAME)
        self.assertTrue(wait_until(lambda: os.path.exists(record), 15),
                        "the uninstaller did not start")
        self.barrier()
        # The uninstaller ran; the folder and everything in it stayed.
        self.assertEqual(read(record).decode().splitlines(),
                         ["-f" + os.path.join(documents, "Uninst.isu")])
        self.assertEqual(entries(documents), ["Uninst.isu", "Work", "letter.txt"])
        self.assertEqual(read(os.path.join(documents, "Work", "report.txt")), b"figures\n")
        self.assertEqual(mode_of(os.path.join(documents, "letter.txt")), 0o644)
        self.assertTrue(any("leaves" in (text or "") for _, text in
                            self.trace(self.menu, "delgame")), self.trace(self.menu, "delgame"))

    def test_a_temporary_folder_made_by_someone_else_is_not_used(self):
        shutil.copyfile(ARCHIVE, self.disc.path("test_read_format_rar.rar"))
        victim = os.path.join(self.home, "victim")
        write(os.path.join(victim, "secret.txt"), b"secret\n", 0o400)
        private = os.path.join(self.temp_dir, "discmenu-%d" % os.getuid())
        os.makedirs(os.path.join(private, "as_planted"))
        write(os.path.join(private, "as_planted", "page.htm"), b"planted\n")
        os.symlink(os.path.join(victim, "secret.txt"), os.path.join(private, "as_secret"))
        os.symlink(victim, os.path.join(private, "as_victim"))
        # Left open to everyone, as someone who made it first for others to write in would.
        os.chmod(private, 0o1777)
        if os.geteuid() == 0:
            os.chown(private, 65534, 65534)
        owner = os.lstat(private).st_uid
        before = entries(private)
        self.start()
        refused = len(self.trace(self.menu, "temp"))
        seen = len(self.pages())
        self.click_link("test_read_format_rar.rar")
        self.wait_trace(self.menu, "temp", after=refused, timeout=20)
        self.barrier()
        # Nothing was listed, cleaned, narrowed or changed through the links.
        self.assertEqual(self.pages()[seen:], [])
        self.assertEqual(entries(private), before)
        self.assertEqual(mode_of(private), 0o1777)
        self.assertEqual(os.lstat(private).st_uid, owner)
        self.assertEqual(read(os.path.join(private, "as_planted", "page.htm")), b"planted\n")
        self.assertEqual(entries(victim), ["secret.txt"])
        self.assertEqual(mode_of(os.path.join(victim, "secret.txt")), 0o400)


if __name__ == "__main__":
    unittest.main(verbosity=2)
