"""The Debian package, unpacked into a folder of its own (nothing is installed): its menu runs its
sample disc as the desktop entry starts it, with the modules from the installed layout, and its
coder previews that disc.

scripts/test.sh builds and unpacks the package and names the folder in DISCMENU_PACKAGE_ROOT;
without it the package is built here from the build folder of the programs under test."""
import os
import shlex
import shutil
import signal
import subprocess
import tempfile
import unittest

from harness import BIN_DIR, MenuTestCase

SAMPLE_TITLE = "Диск-меню «Пример»"
DISC = "/usr/share/discmenu/disc"
# The sample disc opens with its start clip; the media framework may first have to build its
# plugin registry in the test's fresh home, which takes long on a busy machine.
WINDOW_TIMEOUT = 90


def unpack_package(into):
    source = os.environ.get("DISCMENU_SOURCE_DIR",
                            os.path.dirname(os.path.dirname(os.path.dirname(__file__))))
    built = subprocess.run([os.path.join(source, "scripts", "package.sh"),
                            os.path.dirname(BIN_DIR)], capture_output=True, text=True)
    if built.returncode != 0:
        raise RuntimeError("the package could not be built:\n" + built.stdout + built.stderr)
    deb = built.stdout.strip().splitlines()[-1]
    subprocess.run(["dpkg-deb", "-x", deb, into], check=True)


class PackageTest(MenuTestCase):
    @classmethod
    def setUpClass(cls):
        cls.own_root = None
        cls.root = os.environ.get("DISCMENU_PACKAGE_ROOT")
        if not cls.root:
            cls.own_root = cls.root = tempfile.mkdtemp(prefix="discmenu-package-")
            unpack_package(cls.root)
        # As the kernel names the files the menu maps.
        cls.root = os.path.realpath(cls.root)

    @classmethod
    def tearDownClass(cls):
        if cls.own_root:
            shutil.rmtree(cls.own_root, ignore_errors=True)

    def inside(self, path):
        return self.root + path

    def test_the_desktop_entry_starts_the_sample_disc_with_the_installed_modules(self):
        with open(self.inside("/usr/share/applications/discmenu-sample-disc.desktop"),
                  encoding="utf-8") as f:
            entry = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
        self.assertEqual(shlex.split(entry["Exec"]),
                         ["env", "DISCMENU_DRIVE_ROOT=%s/" % DISC, DISC + "/discmenu"])
        self.assertEqual(entry["Icon"], "discmenu")
        self.assertTrue(os.path.isfile(
            self.inside("/usr/share/icons/hicolor/scalable/apps/discmenu.svg")))
        # The disc's program is a relative link to the installed one, so it works unpacked too.
        self.assertEqual(os.readlink(self.inside(DISC + "/discmenu")), "../../../bin/discmenu")

        menu = self.start_menu(program=self.inside(DISC + "/discmenu"),
                               DISCMENU_DRIVE_ROOT=self.inside(DISC) + "/")
        self.assertIsNotNone(self.x.wait_window(SAMPLE_TITLE, WINDOW_TIMEOUT),
                             "the sample disc's window did not appear:\n%s"
                             % "\n".join(self.log_lines(menu)[-20:]))
        self.wait_trace(menu, "shown", timeout=30)
        # The welcome page shows in the first screen's frame: the HTML engine's module was found
        # in the installed layout (lib/discmenu/), not beside the program.
        page = self.wait_trace(menu, "page", timeout=60)
        self.assertIn("welcome.htm", page)
        with open("/proc/%d/maps" % menu.pid) as f:
            self.assertIn(self.inside("/usr/lib/discmenu/discmenu-html.so"), f.read())

    def test_the_unpacked_coder_previews_the_unpacked_disc(self):
        self.started += 1
        log_path = os.path.join(self.tmp, "preview.txt")
        env = self.menu_env()
        env.pop("DISCMENU_DRIVE_ROOT")
        with open(log_path, "wb") as err:
            p = subprocess.Popen([self.inside("/usr/bin/discmenu-coder"), "preview",
                                  self.inside(DISC)], env=env, stderr=err)
        p.log_path = log_path
        self.processes.append(p)
        self.assertIsNotNone(self.x.wait_window(SAMPLE_TITLE, WINDOW_TIMEOUT),
                             "the previewed sample disc did not appear:\n%s"
                             % "\n".join(self.log_lines(p)[-20:]))
        self.wait_trace(p, "shown", timeout=30)
        p.send_signal(signal.SIGTERM)
        self.assertEqual(self.wait_exit(p, 20), 0)


if __name__ == "__main__":
    unittest.main()
