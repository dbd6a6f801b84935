"""discmenu-coder as authors use it: encode, decode and dump."""
import json
import os
import shutil
import subprocess
import tempfile
import unittest

from harness import BIN_DIR

CODER = os.path.join(BIN_DIR, "discmenu-coder")


def run(*args, **options):
    return subprocess.run([CODER, *args], capture_output=True, **options)


class CoderTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="discmenu-coder-")

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def write(self, name, data):
        with open(self.path(name), "wb") as f:
            f.write(data)

    def test_encode_decode_round_trip_of_utf8_and_raw_texts(self):
        cases = {
            "empty": b"",
            "odd length": b"abc",
            "cyrillic": "title=Меню\r\nhint=Выход — «да»\r\n".encode("utf-8"),
            "bare lf kept": b"a\nb\n",
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.write("t.txt", text)
                self.assertEqual(run("encode", self.path("t.txt"), self.path("t.cfs")).returncode, 0)
                out = run("decode", self.path("t.cfs"))
                self.assertEqual(out.returncode, 0)
                self.assertEqual(out.stdout, text)
        raw = bytes(range(256)) * 3 + b"\x01"
        self.write("r.bin", raw)
        self.assertEqual(run("encode", "--raw", self.path("r.bin"), self.path("r.cfs")).returncode, 0)
        self.assertEqual(run("decode", "--raw", self.path("r.cfs")).stdout, raw)

    def test_crlf_option_turns_bare_line_feeds_into_crlf(self):
        self.write("t.txt", "a\nб\r\nc".encode("utf-8"))
        run("encode", "--crlf", self.path("t.txt"), self.path("t.cfs"))
        self.assertEqual(run("decode", "--raw", self.path("t.cfs")).stdout, "a\r\nб\r\nc".encode("cp1251"))

    def test_text_that_windows_1251_cannot_hold_is_refused_with_its_line_and_no_file(self):
        self.write("t.txt", "title=ok\nhint=日本\n".encode("utf-8"))
        out = run("encode", self.path("t.txt"), self.path("t.cfs"))
        self.assertEqual(out.returncode, 1)
        self.assertIn(b"line 2", out.stderr)
        self.assertEqual(sorted(os.listdir(self.dir)), ["t.txt"])

    def test_failed_encode_keeps_an_existing_file_intact(self):
        self.write("t.cfs", b"old")
        self.write("t.txt", b"\xff\xfe broken utf-8")
        self.assertEqual(run("encode", self.path("t.txt"), self.path("t.cfs")).returncode, 1)
        with open(self.path("t.cfs"), "rb") as f:
            self.assertEqual(f.read(), b"old")

    def test_text_too_long_for_the_menu_is_refused(self):
        self.write("t.txt", b"x" * 65537)
        out = run("encode", "--raw", self.path("t.txt"), self.path("t.cfs"))
        self.assertEqual(out.returncode, 1)
        self.assertFalse(os.path.exists(self.path("t.cfs")))

    def test_dump_shows_what_the_menu_reads(self):
        text = ("title=меню\r\nclose\r\nvx=5;vy=6;fn1=a.bmp;fn2=b.bmp;fn3=c.bmp;hint=Выход;wav=no\r\n"
                "1 button\r\nvx=1;vy=2;fn1=p\\one.bmp;fn2=x;fn3=y\r\ngo=2\r\nhint=закрыть окно close;wav=no\r\n"
                "1_screen=bg.bmp\r\n")
        self.write("s.txt", text.encode("utf-8"))
        run("encode", self.path("s.txt"), self.path("Struct.cfs"))
        out = run("dump", self.dir)
        self.assertEqual(out.returncode, 0, out.stderr)
        model = json.loads(out.stdout.decode("utf-8"))
        self.assertEqual(list(model)[:6], ["title", "codec", "rolic", "background", "icon", "helpwin"])
        self.assertEqual(model["title"], "Меню")
        screen = model["screens"][0]
        self.assertEqual(screen["background"], self.dir + "/bg.bmp")
        # The screen line appends the (empty) minimize button and the close button; the hint
        # that says "close" opened a second close block, which found no keys after it.
        self.assertEqual([b["go"] for b in screen["buttons"]], ["2", "", "exit"])
        self.assertEqual(screen["buttons"][2]["hint"], "Выход")
        self.assertEqual(screen["buttons"][0]["fn1"], self.dir + "/p\\one.bmp")

    def test_dump_of_the_sample_disc(self):
        disc = os.environ.get("DISCMENU_SAMPLE_DISC")
        self.assertTrue(disc, "DISCMENU_SAMPLE_DISC is not set (ctest sets it to the built disc)")
        self.assertTrue(os.path.isfile(os.path.join(disc, "Struct.cfs")),
                        "no sample disc in %s: build the sample_disc target first" % disc)
        out = run("dump", disc)
        self.assertEqual(out.returncode, 0, out.stderr)
        model = json.loads(out.stdout.decode("utf-8"))
        self.assertEqual(model["title"], "Диск-меню «Пример»")
        for kind in ("html", "findtxt", "path", "clip", "text", "image"):
            self.assertTrue(model[kind], kind)

    def test_dump_of_a_folder_without_description(self):
        out = run("dump", self.dir)
        self.assertEqual(out.returncode, 1)
        self.assertIn(b"Struct.cfs", out.stderr)


class UnusableInputTest(unittest.TestCase):
    """A folder, a missing file or a file that cannot be read given to encode or decode as the
    input: a message naming the input, exit status 1, and the output neither created nor
    changed."""

    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="discmenu-coder-")
        # Permissions do not hold root back, so as root the program runs as nobody. The folder and
        # an existing output stay writable for it: a faulty program could still spoil them.
        self.user = 65534 if os.geteuid() == 0 else None
        os.chmod(self.dir, 0o777)
        self.inputs = {
            "folder": self.path("folder"),
            "missing": self.path("missing.txt"),
            "unreadable": self.path("unreadable.txt"),
        }
        os.mkdir(self.inputs["folder"])
        with open(self.inputs["unreadable"], "wb") as f:
            f.write(b"title=x\r\n")
        os.chmod(self.inputs["unreadable"], 0)

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def path(self, name):
        return os.path.join(self.dir, name)

    def test_unusable_input_is_reported_and_the_output_left_alone(self):
        commands = {
            "encode": lambda source, target: ("encode", source, target),
            "encode --raw": lambda source, target: ("encode", "--raw", source, target),
            "decode": lambda source, target: ("decode", source, target),
        }
        for kind, source in self.inputs.items():
            for command, arguments in commands.items():
                for existing in (None, b"old contents"):
                    with self.subTest(kind=kind, command=command, existing=existing):
                        target = self.path("out")
                        if os.path.lexists(target):
                            os.remove(target)  # left by a failed case before
                        if existing is not None:
                            with open(target, "wb") as f:
                                f.write(existing)
                            os.chmod(target, 0o666)
                        out = run(*arguments(source, target), user=self.user)
                        self.assertEqual(out.returncode, 1, out.stderr)
                        self.assertIn(os.fsencode(source), out.stderr)
                        self.assertEqual(out.stdout, b"")
                        if existing is None:
                            self.assertFalse(os.path.exists(target))
                        else:
                            with open(target, "rb") as f:
                                self.assertEqual(f.read(), existing)
                        # No temporary file is left beside the output either.
                        self.assertEqual(sorted(os.listdir(self.dir)),
                                         sorted(["folder", "unreadable.txt"] +
                                                ([] if existing is None else ["out"])))

    def test_decode_to_standard_output_of_unusable_input_prints_nothing(self):
        for kind, source in self.inputs.items():
            with self.subTest(kind=kind):
                out = run("decode", source, user=self.user)
                self.assertEqual(out.returncode, 1, out.stderr)
                self.assertIn(os.fsencode(source), out.stderr)
                self.assertEqual(out.stdout, b"")

if __name__ == "__main__":
    unittest.main(verbosity=2)
