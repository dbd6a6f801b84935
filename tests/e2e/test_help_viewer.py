"""The help viewer: the program started by hand with a page shows it in a window titled "Помощь",
Esc ends it, and files dropped on it open there."""
import os
import shlex
import shutil
import unittest

from dragging import DragSource
from harness import HELP_WINDOW, MenuTestCase, wait_until


def write_page(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="cp1251") as f:
        f.write("<html><head><meta charset=\"windows-1251\"></head><body><h1>%s</h1></body>"
                "</html>" % text)


class HelpViewerTest(MenuTestCase):
    def setUp(self):
        super().setUp()
        # A page in folders with spaces, outside the disc, as a user's documents are.
        self.docs = os.path.join(self.tmp, "My Docs", "Справка диска")
        self.page = os.path.join(self.docs, "help page.htm")
        write_page(self.page, "Справка")

    def start_from_shell(self, command_line, **env):
        """Starts the help viewer through the shell, which unquotes the parameters."""
        return self.start_menu("-c", "exec " + command_line, program="/bin/sh", **env)

    def test_a_quoted_path_with_spaces_shows_the_page_in_the_help_window(self):
        viewer = self.start_from_shell("%s %s" % (shlex.quote(self.disc.path("discmenu")),
                                                  shlex.quote(self.page)))
        self.assertEqual(self.wait_trace(viewer, "page", timeout=30), self.page)
        window = self.x.wait_window(HELP_WINDOW)
        self.assertIsNotNone(window, "no window titled Помощь")
        # Without a size from the menu the window takes its own and is on the screen.
        self.assertEqual(self.x.geometry(window)[2:], (640, 480))
        # Esc ends it.
        self.x.press_key(window, "Escape")
        self.assertEqual(self.wait_exit(viewer), 0)
        self.assertEqual(self.x.find_windows(HELP_WINDOW), [])

    def test_a_path_the_shell_split_and_one_with_its_quotes_left_name_the_same_page(self):
        for parameters in (self.page.replace(" ", "  "),  # unquoted: split at each space
                           "'\"%s\"'" % self.page):        # the quotes reach the program
            viewer = self.start_from_shell("%s %s" % (shlex.quote(self.disc.path("discmenu")),
                                                      parameters))
            self.assertEqual(self.wait_trace(viewer, "page", timeout=30), self.page)
            viewer.terminate()
            self.assertEqual(self.wait_exit(viewer), 0)

    def test_a_missing_page_or_only_quotes_give_an_empty_window_and_no_message(self):
        for parameter in (os.path.join(self.docs, "missing.htm"), '""'):
            viewer = self.start_menu(parameter)
            window = self.x.wait_window(HELP_WINDOW)
            self.assertIsNotNone(window, "no help window for %r" % parameter)
            # Nothing else opens (no message box) and no page is shown.
            self.assertEqual(self.trace(viewer, "page"), [])
            self.assertEqual(self.trace(viewer, "dialog"), [])
            self.x.press_key(window, "Escape")
            self.assertEqual(self.wait_exit(viewer), 0)

    def test_a_dropped_page_opens_in_the_viewer_found_despite_its_capitals(self):
        other = os.path.join(self.docs, "Other Page.HTM")
        write_page(other, "Другая страница")
        viewer = self.start_menu(self.page, DISCMENU_HELP_SIZE="400x300")
        self.assertEqual(self.wait_trace(viewer, "page", timeout=30), self.page)
        window = self.x.wait_window(HELP_WINDOW)
        self.assertEqual(self.x.geometry(window)[2:], (400, 300))
        x, y, w, h = self.x.geometry(window)
        DragSource(self, [other]).drop_on(x + w // 2, y + h // 2)
        self.assertEqual(self.wait_trace(viewer, "drop"), other)
        # The name was lower-cased; the file is found again on this case-keeping disc.
        self.assertEqual(self.wait_trace(viewer, "page", after=1, timeout=30), other)

    def test_a_dropped_archive_is_listed_in_the_viewer(self):
        archive = os.path.join(self.docs, "Test.RAR")
        shutil.copy(os.path.join(os.environ.get("DISCMENU_SOURCE_DIR", "."), "samples", "disc",
                                 "files", "archives", "test_read_format_rar_compress_best.rar"),
                    archive)
        viewer = self.start_menu(self.page)
        self.assertEqual(self.wait_trace(viewer, "page", timeout=30), self.page)
        x, y, w, h = self.x.geometry(self.x.wait_window(HELP_WINDOW))
        DragSource(self, [archive]).drop_on(x + w // 2, y + h // 2)
        self.assertEqual(self.wait_trace(viewer, "drop"), archive)
        # The listing's pages are written into the program's private temporary folder.
        listing = self.wait_trace(viewer, "page", after=1, timeout=30)
        private = os.path.join(self.temp_dir, "discmenu-%d" % os.getuid()) + os.sep
        self.assertTrue(listing.startswith(private), listing)


if __name__ == "__main__":
    unittest.main(verbosity=2)
