"""Drives the real discmenu programs under a private Xvfb for the end-to-end tests.

Only the Python standard library is used; X is driven with xdotool and read with ImageMagick's
`import`. Every test gets its own X server, disc folder, settings store and temp folder.
"""
import ctypes
import os
import random
import signal
import re
import shutil
import struct
import subprocess
import tempfile
import time
import unittest

BIN_DIR = os.environ.get("DISCMENU_BIN_DIR", os.path.join(os.getcwd(), "bin"))


_LIBC = ctypes.CDLL(None, use_errno=True)
_PR_SET_PDEATHSIG = 1
# The window role of the windows that show an HTML frame's page over the menu's window.
PAGE_WINDOW_ROLE = "discmenu-page"


def end_with_parent():
    """For Popen's preexec_fn: the child gets SIGTERM when the test process ends, however it
    ends (a failure, an exception, the test runner's time-out killing it), so no server or
    window manager outlives the test that started it."""
    _LIBC.prctl(_PR_SET_PDEATHSIG, signal.SIGTERM)


def end_process_group(group, timeout=5.0):
    """Ends every process of a process group (SIGTERM, then SIGKILL for what is left)."""
    try:
        os.killpg(group, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            os.killpg(group, 0)
        except ProcessLookupError:
            return
        time.sleep(0.05)
    try:
        os.killpg(group, signal.SIGKILL)
    except ProcessLookupError:
        pass


def remove_test_folder(folder):
    """Removes a test's folder, opening first the read-only folders a test or the program left
    (an unpacked archive's, a store made unwritable on purpose), which would keep it out."""
    for root, dirs, _ in os.walk(folder):
        for d in dirs:
            path = os.path.join(root, d)
            if not os.path.islink(path):
                os.chmod(path, 0o755)
    shutil.rmtree(folder, ignore_errors=True)


def wait_until(predicate, timeout=10.0, interval=0.05):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        value = predicate()
        if value:
            return value
        time.sleep(interval)
    return predicate()


class XServer:
    def __init__(self, with_wm=False, size="1024x768"):
        # Each server gets a display number of its own, drawn at random from a wide range: servers
        # that search for the first free number themselves race with each other when tests run
        # side by side (one server's clean-up can remove the socket of the next one on that
        # number).
        self.xvfb = None
        for _ in range(30):
            number = random.randrange(200, 30000)
            if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists(
                    "/tmp/.X11-unix/X%d" % number):
                continue
            read_fd, write_fd = os.pipe()
            self.log = open(os.environ.get("XVFB_LOG", os.devnull), "ab")
            # -noreset: by default the server resets whenever its last client leaves, and a
            # client that connects meanwhile (the next xdotool, the program) is turned away.
            xvfb = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-displayfd", str(write_fd), "-screen", "0",
                 size + "x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL,
                stderr=self.log, preexec_fn=end_with_parent)
            os.close(write_fd)
            with os.fdopen(read_fd, "rb") as r:
                ready = r.readline().strip()
            if ready == str(number).encode():
                self.xvfb = xvfb
                self.display = ":%d" % number
                break
            xvfb.wait()
            self.log.close()
        if self.xvfb is None:
            raise RuntimeError("no X server could be started")
        self.wm = None
        if with_wm:
            self.wm = subprocess.Popen(["openbox", "--sm-disable"], env=self.env(),
                                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                       preexec_fn=end_with_parent)
            wait_until(lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.xprop_root(), 10)

    def env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.display
        return env

    def xprop_root(self):
        return subprocess.run(["xprop", "-root"], env=self.env(), capture_output=True,
                              text=True).stdout

    def xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env(), capture_output=True, text=True)

    def find_windows(self, name):
        result = self.xdotool("search", "--onlyvisible", "--name", "^" + name + "$")
        return [int(w) for w in result.stdout.split()]

    def wait_window(self, name, timeout=10.0):
        found = wait_until(lambda: self.find_windows(name), timeout)
        return found[0] if found else None

    def windows_of(self, pid):
        """The visible top-level windows of a process, without the windows that show an HTML
        frame's page over the menu's window (they are part of the menu's window to the user)."""
        out = self.xdotool("search", "--onlyvisible", "--pid", str(pid)).stdout
        return [int(w) for w in out.split() if not self.is_page_window(int(w))]

    def is_page_window(self, window):
        out = subprocess.run(["xprop", "-id", str(window), "WM_WINDOW_ROLE"], env=self.env(),
                             capture_output=True, text=True).stdout
        return '"%s"' % PAGE_WINDOW_ROLE in out

    def focused_window(self):
        out = self.xdotool("getwindowfocus").stdout.strip()
        return int(out) if out.isdigit() else None

    def press_key(self, window, key):
        """Focuses the window and types the key through XTEST, which works without a window
        manager too (synthetic events sent to a window are ignored by many programs)."""
        self.xdotool("windowfocus", str(window))
        if not wait_until(lambda: self.focused_window() == window, 5):
            raise AssertionError("window %s did not take the focus" % window)
        self.xdotool("key", key)

    def geometry(self, window):
        out = self.xdotool("getwindowgeometry", "--shell", str(window)).stdout
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def screenshot(self):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"],
                              env=self.env(), capture_output=True, check=True).stdout
        return Picture.from_ppm(data)

    def stop(self):
        # A server ended with SIGTERM removes its lock file and socket; a killed one leaves them
        # behind for the next server of another test to clean up, which races with a third.
        for process in (self.wm, self.xvfb):
            if process and process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()


class Picture:
    def __init__(self, width, height, pixels):
        self.width, self.height, self.pixels = width, height, pixels

    @staticmethod
    def from_ppm(data):
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos)
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        pos += 1
        width, height = int(fields[1]), int(fields[2])
        return Picture(width, height, data[pos:pos + width * height * 3])

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.pixels[i:i + 3])


def write_bmp(path, width, height, color_at):
    """A 24-bit Windows BMP; color_at(x, y) gives (r, g, b)."""
    row_size = (width * 3 + 3) & ~3
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = color_at(x, y)
            row += bytes((b, g, r))
        row += b"\0" * (row_size - len(row))
        rows.append(bytes(row))
    pixel_data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixel_data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixel_data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + pixel_data)


def solid_bmp(path, width, height, rgb):
    write_bmp(path, width, height, lambda x, y: rgb)


class Disc:
    """A disc folder with a link to the program, as an author previews one."""

    def __init__(self, root):
        self.root = root
        self.dir = os.path.join(root, "disc")
        os.makedirs(self.dir)
        os.symlink(os.path.join(BIN_DIR, "discmenu"), os.path.join(self.dir, "discmenu"))

    def path(self, *parts):
        return os.path.join(self.dir, *parts)

    def write_description(self, text, name="Struct.cfs"):
        source = os.path.join(self.root, name + ".txt")
        with open(source, "w", encoding="utf-8") as f:
            f.write(text)
        subprocess.run([os.path.join(BIN_DIR, "discmenu-coder"), "encode", "--crlf", source,
                        self.path(name)], check=True)


def live_processes(*words):
    """Ids of the running processes (ended ones waiting to be reaped do not count) whose command
    line holds every one of the words."""
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/cmdline" % entry, "rb") as f:
                command = f.read().replace(b"\0", b" ").decode(errors="replace")
            with open("/proc/%s/stat" % entry) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
        except OSError:
            continue
        if state != "Z" and all(word in command for word in words):
            found.append(int(entry))
    return found


# The menu's trace: debug lines on its standard error, switched on through the logging rules.
TRACE_ENV = {
    "QT_LOGGING_RULES": "discmenu.trace.debug=true",
    # Qt may send its messages to the system journal when standard error is not a terminal.
    "QT_FORCE_STDERR_LOGGING": "1",
}
# The help viewer's window, as find_windows matches names: its caption is the title "Помощь", three
# spaces and the page it shows (nothing when it shows none).
HELP_WINDOW = "Помощь   .*"
TRACE_LINE = re.compile(r"^discmenu\.trace: (\w+)(?: (.*))?$")


class MenuTestCase(unittest.TestCase):
    """Each test: a private X server, disc, settings store, home and temp folder."""

    with_wm = False

    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="discmenu-e2e-")
        self.addCleanup(remove_test_folder, self.tmp)
        self.x = XServer(with_wm=self.with_wm)
        # Registered at once: clean-ups run even when the rest of the set-up fails, after
        # tearDown has ended the programs of the test.
        self.addCleanup(self.x.stop)
        self.disc = Disc(self.tmp)
        self.registry_dir = os.path.join(self.tmp, "registry")
        self.temp_dir = os.path.join(self.tmp, "temp")
        os.makedirs(self.temp_dir)
        self.processes = []
        self.started = 0

    def tearDown(self):
        for p in self.processes:
            if p.poll() is None:
                p.kill()
                p.wait()
            for stream in (p.stdout, p.stderr):
                if stream:
                    stream.close()

    def click_in_window(self, origin, place, rest):
        """Clicks at `place` of a window whose top left corner is at `origin`, then moves the
        pointer to `rest` at once, so that nothing stays highlighted under it."""
        x, y = place
        self.x.xdotool("mousemove", str(origin[0] + x), str(origin[1] + y))
        self.x.xdotool("click", "1")
        self.x.xdotool("mousemove", str(origin[0] + rest[0]), str(origin[1] + rest[1]))

    def menu_env(self, **extra):
        env = self.x.env()
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update({
            "DISCMENU_REGISTRY_DIR": self.registry_dir,
            "DISCMENU_DRIVE_ROOT": self.disc.dir + "/",
            "DISCMENU_WINDOWS_DIR": os.path.join(self.tmp, "windows"),
            "HOME": os.path.join(self.tmp, "home"),
            "XDG_RUNTIME_DIR": runtime,
            "TMPDIR": self.temp_dir,
            "QT_QPA_PLATFORM": "xcb",
        })
        env.pop("QT_QPA_PLATFORM_PLUGIN_PATH", None)
        # The trace lines are read in the default form "category: message".
        env.pop("QT_MESSAGE_PATTERN", None)
        env.update(TRACE_ENV)
        env.update(extra)
        return env

    def start_menu(self, *args, program=None, cwd=None, **extra_env):
        """Starts the program with its output going to files of the test (a pipe nobody reads
        would fill up and stop a program that traces much); process.log_path names the file of
        its standard error. cwd: the folder it is started in (the test's own by default)."""
        program = program or self.disc.path("discmenu")
        self.started += 1
        out_path = os.path.join(self.tmp, "stdout-%d.txt" % self.started)
        log_path = os.path.join(self.tmp, "stderr-%d.txt" % self.started)
        with open(out_path, "wb") as out, open(log_path, "wb") as err:
            p = subprocess.Popen([program, *args], env=self.menu_env(**extra_env),
                                 stdout=out, stderr=err, cwd=cwd)
        p.log_path = log_path
        self.processes.append(p)
        return p

    @staticmethod
    def stderr_of(process):
        with open(process.log_path, "rb") as f:
            return f.read()

    def log_lines(self, process):
        return self.stderr_of(process).decode(errors="replace").splitlines()

    def trace(self, process, kind=None):
        """The trace lines written so far as (kind, text) pairs, the text as written (a quoted
        string, a number or nothing); only those of one kind when it is given."""
        found = []
        for line in self.log_lines(process):
            match = TRACE_LINE.match(line)
            if match and (kind is None or match.group(1) == kind):
                found.append((match.group(1), match.group(2)))
        return found

    def wait_trace(self, process, kind, after=0, timeout=10.0):
        """Waits for a trace line of the kind beyond the first `after` ones of that kind and
        returns its text; fails when none comes."""
        lines = wait_until(lambda: self.trace(process, kind)[after:], timeout)
        if not lines:
            self.fail("no trace line '%s' came within %.0f s (exit %s); the program wrote:\n%s"
                      % (kind, timeout, process.poll(),
                         "\n".join(self.log_lines(process)[-20:])))
        return lines[0][1]

    def wait_exit(self, process, timeout=10.0):
        try:
            return process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.fail("the program did not end within %.0f s" % timeout)
