"""Dropping files on a window under Xvfb as a file manager does: a small Qt drag source (built
with the tests as e2e_drag_source) starts an XDND drag of the files when the pointer presses on
it, and xdotool carries the pointer over the target and lets go there."""
import os
import subprocess

import harness
from harness import wait_until


class DragSource:
    def __init__(self, test, files):
        program = os.path.join(harness.BIN_DIR, "e2e_drag_source")
        if not os.access(program, os.X_OK):
            raise AssertionError("prerequisite missing: %s (built with the end-to-end tests)"
                                 % program)
        self.test = test
        self.out_path = os.path.join(test.tmp, "drag-source-%d.txt" % id(self))
        env = test.x.env()
        env["QT_QPA_PLATFORM"] = "xcb"
        with open(self.out_path, "wb") as out:
            self.process = subprocess.Popen([program, *files], env=env, stdout=out,
                                            stderr=subprocess.DEVNULL)
        test.processes.append(self.process)
        self.expect("ready")
        self.window = test.x.wait_window("drag source")
        if self.window is None:
            raise AssertionError("the drag source did not show its window")

    def lines(self):
        with open(self.out_path) as f:
            return f.read().splitlines()

    def expect(self, line, timeout=10):
        if not wait_until(lambda: line in self.lines(), timeout):
            raise AssertionError("the drag source did not report '%s'; it wrote %s (exit %s)"
                                 % (line, self.lines(), self.process.poll()))

    def drop_on(self, x, y):
        """Drags the files from the source to the screen point (x, y) and drops them there, once
        the window under it has accepted them. Returns the drop action the source saw."""
        sx, sy, sw, sh = self.test.x.geometry(self.window)
        xdotool = self.test.x.xdotool
        xdotool("mousemove", str(sx + sw // 2), str(sy + sh // 2))
        xdotool("mousedown", "1")
        self.expect("started")
        # The target answers every position with whether it takes the drop; a few moves over it
        # give it the chance (each is one more position message).
        accepted = False
        for step in range(20):
            xdotool("mousemove", str(x + step % 3), str(y))
            if wait_until(lambda: "action 1" in self.lines(), 0.5):
                accepted = True
                break
        xdotool("mouseup", "1")
        if not accepted:
            raise AssertionError("the window at (%d, %d) did not accept the drop: %s"
                                 % (x, y, self.lines()))
        if not wait_until(lambda: any(l.startswith("ended") for l in self.lines()), 10):
            raise AssertionError("the drag did not end: %s" % self.lines())
        return [l for l in self.lines() if l.startswith("ended")][-1]
