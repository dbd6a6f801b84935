"""A menu disc for the window tests: six screens of distinct solid backgrounds, buttons and
switches whose every picture is a solid colour of its own, a cut outline, a close button on every
screen and a shell script that records how it was run. Helpers to point, press and read back
what the window shows."""
import os
import subprocess

from harness import BIN_DIR, MenuTestCase, live_processes, solid_bmp, wait_until

TITLE = "Окно"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE
WIDTH, HEIGHT = 320, 240
SIZE = (30, 20)  # every element picture

# The outline cuts the top-left and the bottom-right corner off.
OUTLINE = [(20, 0), (320, 0), (320, 220), (300, 240), (0, 240), (0, 20), (20, 0)]

BACKGROUNDS = {
    1: (200, 40, 40),
    2: (40, 200, 40),
    3: (40, 40, 200),
    4: (200, 200, 40),
    5: (40, 200, 200),
    6: (200, 40, 200),
}

# Elements: name -> (kind, screen, x, y, keys). Kinds: "button", "switchone", "switchgrp". The
# order inside a kind and screen is the element's index there. Names never reach the description:
# picture files are numbered, so no key word can hide in them.
RUN = "run=<cd>bin\\tool.sh=alpha beta"
ELEMENTS = {
    "run": ("button", 1, 40, 40, {"go": RUN}),
    "to2": ("button", 1, 90, 40, {"go": "2"}),
    "to0": ("button", 1, 140, 40, {"go": "0"}),
    "to7": ("button", 1, 190, 40, {"go": "7"}),
    "to3": ("button", 1, 240, 40, {"go": "3"}),
    "to5": ("button", 1, 240, 90, {"go": "5"}),
    "kept": ("switchone", 1, 140, 90, {"state": "off", "store": "on", "goup": "",
                                       "godown": "run=<cd>bin\\tool.sh=kept"}),
    "plain": ("switchone", 1, 40, 90, {"state": "off", "store": "no", "goup": "", "godown": ""}),
    "shift": ("switchone", 1, 90, 90, {"state": "off", "store": "no", "goup": "", "godown": "2"}),
    "ga": ("switchgrp", 1, 40, 140, {"state": "off", "store": "no", "group": "1",
                                     "go": "run=<cd>bin\\tool.sh=grp"}),
    "gb": ("switchgrp", 1, 90, 140, {"state": "on", "store": "no", "group": "1", "go": ""}),
    "gc": ("switchgrp", 1, 140, 140, {"state": "on", "store": "no", "group": "2", "go": ""}),
    "to1": ("button", 2, 90, 40, {"go": "1"}),
    "gd": ("switchgrp", 2, 40, 140, {"state": "on", "store": "no", "group": "1", "go": ""}),
    "relay": ("switchone", 3, 40, 90, {"state": "off", "store": "no", "goup": "4", "godown": ""}),
    "ping": ("switchone", 5, 40, 90, {"state": "off", "store": "no", "goup": "6", "godown": ""}),
    "pong": ("switchone", 6, 40, 90, {"state": "off", "store": "no", "goup": "5", "godown": ""}),
    # The tests' barrier: clicked after an action, it shows when the menu has handled that action.
    "mark": ("button", 1, 190, 140, {"go": "run=<cd>bin\\mark.sh"}),
}
# The window's own buttons, on every screen: "close" (command "exit") and "minimize".
SYSTEM_BUTTONS = {"close": (280, 190), "minimize": (240, 190)}
ELEMENT_ORDER = list(ELEMENTS) + list(SYSTEM_BUTTONS)

KEY_ORDER = {
    "button": ["go"],
    "switchone": ["state", "store", "goup", "godown"],
    "switchgrp": ["state", "store", "group", "go"],
}
PICTURES = {"button": 3, "switchone": 4, "switchgrp": 4}


def _colour(serial, picture):
    return (30 + (serial * 23) % 200, 20 + picture * 55, 250 - (serial * 41) % 180)


def colour(name, picture):
    """Colour of an element's picture; picture is 1..4 for fn1..fn4."""
    return _colour(ELEMENT_ORDER.index(name), picture)


# A window of this colour covers the screen behind the menu where a test asks for it, so that
# what shows through the menu's cut corners and what a transition has not revealed yet (black,
# the colour of the bare root window) can be told apart.
BACKDROP = (123, 77, 11)


def _all_colours():
    found = list(BACKGROUNDS.values()) + [(0, 0, 0), (255, 255, 255), BACKDROP]
    for serial in range(len(ELEMENT_ORDER)):
        found += [_colour(serial, k) for k in range(1, 5)]
    return found


assert len(set(_all_colours())) == len(_all_colours()), "fixture colours must be distinct"


def picture_file(name, picture):
    return "im%02d%d.bmp" % (ELEMENT_ORDER.index(name), picture)


def centre(name):
    if name in SYSTEM_BUTTONS:
        x, y = SYSTEM_BUTTONS[name]
    else:
        x, y = ELEMENTS[name][2:4]
    return x + SIZE[0] // 2, y + SIZE[1] // 2


def description(overrides=None):
    """The description text; overrides maps an element name to keys replacing its own."""
    lines = ["title=окно", "vertex",
             ";".join("xy%d=%d,%d" % (i, x, y) for i, (x, y) in enumerate(OUTLINE))]
    lines += ["%d_screen=bg%d.bmp" % (n, n) for n in sorted(BACKGROUNDS)]
    for name, (x, y) in SYSTEM_BUTTONS.items():
        files = ";".join("fn%d=%s" % (k, picture_file(name, k)) for k in range(1, 4))
        lines.append("%s;vx=%d;vy=%d;%s;hint=x;wav=no" % (name, x, y, files))
    for name, (kind, screen, x, y, keys) in ELEMENTS.items():
        keys = dict(keys, **(overrides or {}).get(name, {}))
        files = ";".join("fn%d=%s" % (k, picture_file(name, k))
                         for k in range(1, PICTURES[kind] + 1))
        # A head line, then every key of the block in the order the scan seeks them.
        lines.append("%d_%s" % (screen, kind))
        lines.append("vx=%d;vy=%d;%s;%s;hint=x;wav=no" % (
            x, y, files, ";".join("%s=%s" % (k, keys[k]) for k in KEY_ORDER[kind])))
    return "\n".join(lines) + "\n"


TOOL = """#!/bin/sh
printf '%%s|%%s|%%s\\n' "$PWD" "$#" "$*" >> '%s'
"""
MARK = """#!/bin/sh
echo mark >> '%s'
"""


class WindowTestCase(MenuTestCase):
    """A menu with the window disc; the pointer and the screen read back in window coordinates."""

    animation = False
    backdrop = False

    def setUp(self):
        super().setUp()
        if self.backdrop:
            self.show_backdrop()
        self.runs_file = os.path.join(self.tmp, "runs.txt")
        self.marks_file = os.path.join(self.tmp, "marks.txt")
        self.make_disc()
        self.window = None
        self.origin = None

    def make_disc(self, overrides=None):
        for n, rgb in BACKGROUNDS.items():
            solid_bmp(self.disc.path("bg%d.bmp" % n), WIDTH, HEIGHT, rgb)
        kinds = [(name, e[0]) for name, e in ELEMENTS.items()]
        kinds += [(name, "button") for name in SYSTEM_BUTTONS]
        for name, kind in kinds:
            for k in range(1, PICTURES[kind] + 1):
                solid_bmp(self.disc.path(picture_file(name, k)), SIZE[0], SIZE[1],
                          colour(name, k))
        tool = self.disc.path("bin", "tool.sh")
        os.makedirs(os.path.dirname(tool), exist_ok=True)
        with open(tool, "w") as f:
            f.write(TOOL % self.runs_file)
        os.chmod(tool, 0o755)
        with open(self.disc.path("bin", "mark.sh"), "w") as f:
            f.write(MARK % self.marks_file)
        os.chmod(self.disc.path("bin", "mark.sh"), 0o755)
        self.disc.write_description(description(overrides))

    def show_backdrop(self):
        """A screen-sized picture window behind everything the test starts later (without a
        window manager, windows mapped later lie on top)."""
        path = os.path.join(self.tmp, "backdrop.ppm")
        with open(path, "wb") as f:
            f.write(b"P6 1024 768 255\n" + bytes(BACKDROP) * (1024 * 768))
        backdrop = subprocess.Popen(
            ["display", "-geometry", "+0+0", "-borderwidth", "0", "-immutable", path],
            env=self.x.env(), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(backdrop)
        shown = wait_until(lambda: self.x.screenshot().pixel(512, 384) == BACKDROP, 10, 0.1)
        self.assertTrue(shown, "the backdrop did not show")

    def cover_and_uncover(self):
        """Raises the backdrop over the menu and the menu back over it: the menu is exposed
        again and repaints."""
        backdrop = self.x.xdotool("search", "--onlyvisible", "--name", "backdrop").stdout.split()
        self.assertTrue(backdrop, "the backdrop window was not found")
        for window in backdrop:
            self.x.xdotool("windowraise", window)
        self.wait_shows({(160, 120): BACKDROP}, "the backdrop did not cover the menu")
        self.x.xdotool("windowraise", str(self.window))
        self.wait_shows({(160, 120): BACKGROUNDS[1]}, "the menu did not come back")

    def reg(self, *args):
        env = dict(os.environ, DISCMENU_REGISTRY_DIR=self.registry_dir)
        return subprocess.run([os.path.join(BIN_DIR, "discmenu-reg"), *args], env=env,
                              capture_output=True, text=True)

    def stored(self, name):
        """The stored value's data as discmenu-reg shows it (0x1), or None when it is missing."""
        out = self.reg("query", KEY, "/v", name)
        for line in out.stdout.splitlines():
            parts = line.split()
            if len(parts) >= 3 and parts[0] == name:
                return parts[2]
        return None

    def open_menu(self, animation=None, **env):
        """Starts the menu with the pointer parked off the window and waits until it shows."""
        animation = self.animation if animation is None else animation
        self.reg("add", KEY, "/v", "Animation", "/t", "REG_DWORD", "/d",
                 "1" if animation else "0", "/f")
        self.x.xdotool("mousemove", "0", "0")
        self.process = self.start_menu(**env)
        # A loaded machine may take a while to start it.
        self.window = self.x.wait_window(TITLE, 20)
        if self.window is None:
            self.process.kill()
            self.process.wait()
            self.fail("the menu window did not appear (exit %s): %s"
                      % (self.process.returncode,
                         self.stderr_of(self.process).decode(errors="replace")[-2000:]))
        x, y, _w, _h = self.x.geometry(self.window)
        self.origin = (x, y)
        self.wait_shows({(160, 10): BACKGROUNDS[1]}, "the first screen was not painted")
        return self.process

    # Pointer, in window coordinates.
    def point(self, wx, wy):
        return str(self.origin[0] + wx), str(self.origin[1] + wy)

    def move(self, wx, wy):
        self.x.xdotool("mousemove", *self.point(wx, wy))

    def move_to(self, name):
        self.move(*centre(name))

    def move_off(self):
        """Onto the background, away from every element."""
        self.move(300, 15)

    def down(self):
        self.x.xdotool("mousedown", "1")

    def up(self):
        self.x.xdotool("mouseup", "1")

    def click(self, name):
        self.move_to(name)
        self.x.xdotool("click", "1")

    # What the window shows.
    def pixels(self, shot, points):
        return {p: shot.pixel(self.origin[0] + p[0], self.origin[1] + p[1]) for p in points}

    def wait_shows(self, expected, message="", timeout=5.0):
        """Waits until every window point shows its colour; fails with what was seen instead."""
        seen = {}

        def check():
            seen.update(self.pixels(self.x.screenshot(), expected))
            return seen == expected

        if not wait_until(check, timeout, 0.02):
            self.fail("%s\nexpected %s\nseen     %s" % (message, expected, seen))

    def look(self, name, picture):
        """The window point at an element's centre and the colour of its picture."""
        return {centre(name): colour(name, picture)}

    def wait_look(self, message="", **pictures):
        expected = {}
        for name, picture in pictures.items():
            expected.update(self.look(name, picture))
        self.wait_shows(expected, message)

    def background(self, screen):
        return {(160, 10): BACKGROUNDS[screen], (10, 200): BACKGROUNDS[screen]}

    def runs(self):
        if not os.path.exists(self.runs_file):
            return []
        with open(self.runs_file) as f:
            return [line.rstrip("\n").split("|") for line in f]

    def marks(self):
        if not os.path.exists(self.marks_file):
            return 0
        with open(self.marks_file) as f:
            return len(f.readlines())

    def barrier(self):
        """Clicks the mark button on the first screen and waits until its script has run: the
        menu handles input in order, so every action before the click has been handled by then
        and each program it started is running already. Then waits until those have ended, so
        that the runs file is complete. The pointer is left on the mark button."""
        before = self.marks()
        self.click("mark")
        if not wait_until(lambda: self.marks() > before, 10):
            self.fail("the mark button's script did not run: is the first screen showing?")
        tool = os.path.join(os.path.basename(self.tmp), "disc", "bin", "tool.sh")
        if not wait_until(lambda: not live_processes(tool), 10):
            self.fail("the programs the menu started did not end")

    def wait_runs(self, count, timeout=5.0):
        """The runs once at least `count` are recorded (or the time is up) and the menu has
        handled every action so far: a run that should not have happened shows up too."""
        wait_until(lambda: len(self.runs()) >= count, timeout)
        self.barrier()
        return self.runs()
