#!/usr/bin/env python3
"""Memory of the HTML frames: a disc of ten screens, each with an HTML frame showing a page of its
own and a button to the next screen. The menu runs under a private Xvfb; the memory of the menu
and every process it started (the engine's helper processes) is taken once the first screen's
page is on view, and again once every screen has shown its page. Prints both, and their ratio.
  bench/html_memory.py [--detail] [BUILD_DIR]
The figures are proportional set sizes (PSS: pages shared between the processes are counted once
in all), with the plain sum of resident sizes (RSS) and of the processes' private memory (USS)
beside them. PSS shares the libraries' pages with every other program that maps them, so it falls
while other engine programs run on the machine; RSS and USS do not depend on them. --detail lists each process's
figures on standard error as well."""
import os
import queue
import random
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import threading
import time

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SCREENS = 10
TITLE = "htmlbench"
KEY = "HKCU\\SOFTWARE\\Tovarin\\" + TITLE
WIDTH, HEIGHT = 640, 480
BUTTON = (560, 420, 40, 30)  # x, y, width, height of each screen's "next" button
FRAME = (20, 20, 620, 400)  # left, top, right, bottom of each screen's HTML frame
# How long the memory may settle after a page is on view before it is read (the engine frees
# and allocates for a while after it painted).
SETTLE_S = 2.0
TRACE = re.compile(r"^discmenu\.trace: (\w+)(?: (.*))?$")


def fail(message):
    sys.exit("html_memory: " + message)


def bmp(path, width, height, rgb):
    row = bytes((rgb[2], rgb[1], rgb[0])) * width
    row += b"\0" * ((-len(row)) % 4)
    data = row * height
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + info + data)


def page(n):
    """A page of some headings, paragraphs and a table: a document as a disc carries one."""
    rows = "".join("<tr><td>%d.%d</td><td>Item %d of page %d</td><td>%d</td></tr>"
                   % (n, i, i, n, i * n) for i in range(150))
    text = " ".join("Paragraph %d of page %d, words to lay out and wrap." % (i, n)
                    for i in range(40))
    return ("<html><head><title>Page %d</title></head><body bgcolor='#f0f0ff'>"
            "<h1>Page %d</h1><p>%s</p><table border=1>%s</table>"
            "<p><a href='p%d.htm'>next</a></p></body></html>"
            % (n, n, text, rows, n % SCREENS + 1))


def make_disc(root, build):
    disc = os.path.join(root, "disc")
    os.makedirs(os.path.join(disc, "pages"))
    os.symlink(os.path.join(build, "bin", "discmenu"), os.path.join(disc, "discmenu"))
    lines = ["title=" + TITLE]
    for k in range(1, 4):
        bmp(os.path.join(disc, "x%d.bmp" % k), 30, 20, (200, 30 * k, 30))
        bmp(os.path.join(disc, "next%d.bmp" % k), BUTTON[2], BUTTON[3], (30, 60 * k, 200))
    lines.append("close;vx=600;vy=450;fn1=x1.bmp;fn2=x2.bmp;fn3=x3.bmp;hint=x;wav=no")
    for n in range(1, SCREENS + 1):
        bmp(os.path.join(disc, "bg%d.bmp" % n), WIDTH, HEIGHT, (20 * n, 100, 250 - 20 * n))
        with open(os.path.join(disc, "pages", "p%d.htm" % n), "w", encoding="ascii") as f:
            f.write(page(n))
        lines.append("%d_screen=bg%d.bmp" % (n, n))
        lines.append("%d_html" % n)
        lines.append("vx=%d;vy=%d;vw=%d;vh=%d" % FRAME)
        lines.append("fn=<cd>pages\\p%d.htm;number=%d" % (n, n))
        lines.append("%d_button" % n)
        lines.append("vx=%d;vy=%d;fn1=next1.bmp;fn2=next2.bmp;fn3=next3.bmp;go=%d;hint=x;wav=no"
                     % (BUTTON[0], BUTTON[1], n % SCREENS + 1))
    source = os.path.join(root, "Struct.txt")
    with open(source, "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    subprocess.run([os.path.join(build, "bin", "discmenu-coder"), "encode", "--crlf", source,
                    os.path.join(disc, "Struct.cfs")], check=True)
    return disc


def start_xvfb(root):
    """Xvfb on a display number of its own, drawn from a wide range (see scripts/xserver.sh)."""
    for _ in range(30):
        number = random.randrange(200, 30000)
        if os.path.exists("/tmp/.X%d-lock" % number) or os.path.exists(
                "/tmp/.X11-unix/X%d" % number):
            continue
        read_fd, write_fd = os.pipe()
        with open(os.path.join(root, "xvfb.log"), "ab") as log:
            xvfb = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-displayfd", str(write_fd), "-screen", "0",
                 "1024x768x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=log)
        os.close(write_fd)
        with os.fdopen(read_fd, "rb") as r:
            ready = r.readline().strip()
        if ready == str(number).encode():
            return xvfb, ":%d" % number
        xvfb.wait()
    fail("no X server could be started")


def process_tree(root_pid):
    """The process and all its descendants that are alive."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if fields[0] != "Z":
            children.setdefault(int(fields[1]), []).append(int(entry))
    found, todo = [], [root_pid]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found


def memory(root_pid, detail):
    """(PSS kB, RSS kB, USS kB, process count) of the tree; with detail, each process's on
    stderr."""
    pss = rss = uss = count = 0
    for pid in process_tree(root_pid):
        try:
            with open("/proc/%d/smaps_rollup" % pid) as f:
                values = dict(line.split()[:2] for line in f if line.split()[0].endswith(":"))
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                command = f.read().split(b"\0")
        except (OSError, ValueError):
            continue
        pss += int(values.get("Pss:", 0))
        rss += int(values.get("Rss:", 0))
        uss += int(values.get("Private_Clean:", 0)) + int(values.get("Private_Dirty:", 0))
        count += 1
        if detail:
            kind = [a for a in command if a.startswith(b"--type=")]
            print("  %7d %9s kB PSS %9s kB RSS  %s %s" % (
                pid, values.get("Pss:"), values.get("Rss:"), os.path.basename(command[0]).decode(),
                kind[0].decode() if kind else ""), file=sys.stderr)
    return pss, rss, uss, count


def main():
    args = sys.argv[1:]
    detail = "--detail" in args
    args = [a for a in args if a != "--detail"]
    build = os.path.abspath(args[0]) if args else os.path.join(TOP, "build")
    for program in ("discmenu", "discmenu-coder", "discmenu-reg", "discmenu-html.so"):
        if not os.path.exists(os.path.join(build, "bin", program)):
            fail("%s/bin/%s is missing: build discmenu, discmenu-coder and discmenu-reg" %
                 (build, program))
    root = tempfile.mkdtemp(prefix="html-memory-")
    xvfb = menu = None
    try:
        disc = make_disc(root, build)
        xvfb, display = start_xvfb(root)
        runtime = os.path.join(root, "runtime")
        os.makedirs(runtime, mode=0o700)
        os.makedirs(os.path.join(root, "temp"))
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime,
                   DISCMENU_REGISTRY_DIR=os.path.join(root, "reg"),
                   DISCMENU_DRIVE_ROOT=disc + "/", HOME=os.path.join(root, "home"),
                   TMPDIR=os.path.join(root, "temp"), QT_QPA_PLATFORM="xcb",
                   QT_LOGGING_RULES="discmenu.trace.debug=true", QT_FORCE_STDERR_LOGGING="1")
        # No opening transition: the screens change at once.
        subprocess.run([os.path.join(build, "bin", "discmenu-reg"), "add", KEY, "/v",
                        "Animation", "/t", "REG_DWORD", "/d", "0", "/f"],
                       env=env, check=True, stdout=subprocess.DEVNULL)

        def xdotool(*args):
            return subprocess.run(["xdotool", *args], env=env, capture_output=True,
                                  text=True).stdout

        xdotool("mousemove", "0", "0")
        menu = subprocess.Popen([os.path.join(disc, "discmenu")], env=env, cwd=disc,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True,
                                errors="replace")
        lines = queue.Queue()
        log = []

        def read_trace():
            for line in menu.stderr:
                log.append(line)
                match = TRACE.match(line.rstrip("\n"))
                if match:
                    lines.put((match.group(1), match.group(2) or ""))
            lines.put(None)

        threading.Thread(target=read_trace, daemon=True).start()

        def wait_for(kind, value, timeout=60):
            deadline = time.monotonic() + timeout
            while True:
                try:
                    item = lines.get(timeout=max(0.0, deadline - time.monotonic()))
                except queue.Empty:
                    item = None
                    ended = False
                else:
                    ended = item is None
                if item == (kind, value):
                    return
                if item is None:
                    fail("no trace line '%s %s' (%s):\n%s" % (
                        kind, value, "the menu ended" if ended else "timed out",
                        "".join(log[-20:])))

        def page_file(n):
            return os.path.join(disc, "pages", "p%d.htm" % n)

        wait_for("page", page_file(1))
        window = xdotool("search", "--onlyvisible", "--name", "^%s$" % TITLE).split()
        if not window:
            fail("the menu window was not found")
        geometry = dict(line.split("=", 1) for line in
                        xdotool("getwindowgeometry", "--shell", window[0]).split() if "=" in line)
        origin = int(geometry["X"]), int(geometry["Y"])
        time.sleep(SETTLE_S)
        first = memory(menu.pid, detail)

        for n in range(2, SCREENS + 1):
            xdotool("mousemove", str(origin[0] + BUTTON[0] + BUTTON[2] // 2),
                    str(origin[1] + BUTTON[1] + BUTTON[3] // 2))
            xdotool("click", "1")
            wait_for("screen", str(n - 1))
            wait_for("page", page_file(n))
        time.sleep(SETTLE_S)
        every = memory(menu.pid, detail)

        print("html_memory: the menu and its engine processes, %d screens with an HTML frame each"
              % SCREENS)
        print("%-26s %12s %12s %12s %10s" % ("", "PSS", "RSS sum", "USS", "processes"))
        for label, (pss, rss, uss, count) in (("after the first screen", first),
                                              ("after every screen", every)):
            print("%-26s %9.1f MB %9.1f MB %9.1f MB %10d" % (label, pss / 1024, rss / 1024,
                                                               uss / 1024, count))
        print("%-26s %12.2f %12.2f %12.2f" % ("ratio", every[0] / first[0], every[1] / first[1],
                                               every[2] / first[2]))
    finally:
        if menu and menu.poll() is None:
            menu.terminate()
            try:
                menu.wait(timeout=10)
            except subprocess.TimeoutExpired:
                menu.kill()
                menu.wait()
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    main()
