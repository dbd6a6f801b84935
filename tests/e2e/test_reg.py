"""discmenu-reg as a program: its exit status, what goes to standard output and what to standard
error, arguments in UTF-8 and the store found through DISCMENU_REGISTRY_DIR. The commands
themselves are unit tests."""
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BIN_DIR

REG = os.path.join(BIN_DIR, "discmenu-reg")
KEY = "HKCU\\SOFTWARE\\Tovarin\\Моё меню"
NOT_FOUND = b"ERROR: The system was unable to find the specified registry key or value.\n"
DONE = b"The operation completed successfully.\n"


class RegProgramTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="discmenu-reg-")
        self.store = os.path.join(self.tmp, "store")

    def tearDown(self):
        shutil.rmtree(self.tmp, ignore_errors=True)

    def reg(self, *args):
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.store)
        return subprocess.run([REG, *args], env=env, capture_output=True, timeout=60)

    def test_add_and_query_answer_on_standard_output_in_the_given_folder(self):
        out = self.reg("add", KEY, "/v", "Имя", "/t", "REG_SZ", "/d", "Ёлка", "/f")
        self.assertEqual((out.returncode, out.stdout, out.stderr), (0, DONE, b""))
        self.assertTrue(os.path.isfile(os.path.join(self.store, "registry.db")))

        out = self.reg("query", KEY)
        self.assertEqual(out.returncode, 0, out.stderr)
        self.assertEqual(out.stdout.decode("utf-8"),
                         "HKEY_CURRENT_USER\\SOFTWARE\\Tovarin\\Моё меню\n"
                         "    Имя    REG_SZ    Ёлка\n")
        self.assertEqual(out.stderr, b"")

        out = self.reg("delete", KEY, "/v", "имя", "/f")
        self.assertEqual((out.returncode, out.stdout, out.stderr), (0, DONE, b""))

    def test_failures_exit_one_with_the_error_on_standard_error_only(self):
        cases = {
            "missing key": (["query", KEY], NOT_FOUND),
            "missing value": (["delete", "HKCU\\SOFTWARE", "/v", "Clip", "/f"], NOT_FOUND),
            "no operation": ([], b"ERROR: Invalid syntax: no operation given.\n"
                                 b"Type \"discmenu-reg /?\" for usage.\n"),
            "no /f": (["add", KEY, "/v", "Clip", "/t", "REG_DWORD", "/d", "1"],
                      b"ERROR: Invalid syntax: /f is required; the store is never changed "
                      b"without it.\nType \"discmenu-reg /?\" for usage.\n"),
        }
        for name, (args, error) in cases.items():
            with self.subTest(name):
                out = self.reg(*args)
                self.assertEqual((out.returncode, out.stdout, out.stderr), (1, b"", error))

    def test_usage_goes_to_standard_output(self):
        out = self.reg("/?")
        self.assertEqual(out.returncode, 0)
        self.assertTrue(out.stdout.startswith(b"usage: discmenu-reg query  KEY"), out.stdout)
        self.assertEqual(out.stderr, b"")
        self.assertFalse(os.path.exists(self.store), "the usage does not open the store")


if __name__ == "__main__":
    unittest.main(verbosity=2)
