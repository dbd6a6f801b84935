#!/usr/bin/env python3
"""The disc check against the dump of the same disc.

Generates a disc whose description is 64 KiB of text with about a thousand elements (buttons,
switches, texts, frames and picture areas over eight screens), every file it names present (BMP
pictures of a few sizes, sounds, pages, picture folders), then runs `discmenu-coder dump DIR` and
`discmenu-coder check DIR` N times each, alternating, and prints the medians of the wall time and
of the CPU time (user + sys), and the ratios check/dump. The goal: check under 1.5 times dump.

    bench/check_vs_dump.py [N] [BUILD_DIR]
"""
import os
import resource
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time

TEXT_LIMIT = 64 * 1024


def bmp(width, height):
    row = (width * 3 + 3) // 4 * 4
    pixels = b"\x40" * (row * height)
    return (b"BM" + struct.pack("<IHHI", 54 + len(pixels), 0, 0, 54) +
            struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 0, 0, 0, 0) +
            pixels)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def make_disc(folder):
    """Writes the disc; returns the number of elements its description holds."""
    lines = ["title=bench", "helpwin vw=640;vh=480;fn=<cd>help\\index.htm", "minimize",
             "vx=570;vy=4;fn1=pics\\min1.bmp;fn2=pics\\min2.bmp;fn3=pics\\min3.bmp", "hint=min;wav=no",
             "close", "vx=600;vy=4;fn1=pics\\x1.bmp;fn2=pics\\x2.bmp;fn3=pics\\x3.bmp",
             "hint=close;wav=sounds\\click.wav"]
    for screen in range(1, 9):
        lines.append("%d_screen=pics\\bg%d.bmp" % (screen, screen))
    write(os.path.join(folder, "help", "index.htm"), b"<html></html>")
    for name in ("min1", "min2", "min3", "x1", "x2", "x3"):
        write(os.path.join(folder, "pics", name + ".bmp"), bmp(20, 20))
    for screen in range(1, 9):
        write(os.path.join(folder, "pics", "bg%d.bmp" % screen), bmp(640, 480))
    write(os.path.join(folder, "sounds", "click.wav"), b"RIFF")
    elements = 0
    n = 0
    while True:
        screen = 1 + n % 8
        kind = n % 10
        x, y = 10 + (n * 7) % 90, 40 + (n * 13) % 50
        files, sounds = [], []
        if kind < 4:
            block = ["%d button vx=%d;vy=%d;fn1=p\\a%d;fn2=p\\b%d;fn3=p\\c%d;go=%d;hint=;wav=s\\%d"
                     % (screen, x, y, n, n, n, 1 + (n + 1) % 8, n)]
            files = ["p\\%s%d" % (c, n) for c in "abc"]
            sounds = ["s\\%d" % n]
        elif kind == 4:
            block = ["%d switchone vx=%d;vy=%d;fn1=p\\a%d;fn2=p\\b%d;fn3=p\\c%d;fn4=p\\d%d;"
                     "state=on;store=on;goup=caseoff;godown=caseon;hint=;wav=no" % (screen, x, y, n, n, n, n)]
            files = ["p\\%s%d" % (c, n) for c in "abcd"]
        elif kind == 5:
            block = ["%d switchgrp vx=%d;vy=%d;fn1=p\\a%d;fn2=p\\b%d;fn3=p\\c%d;fn4=p\\d%d;"
                     "state=on;store=off;group=%d;go=html1=<cd>d\\%d.htm;hint=;wav=no"
                     % (screen, x, y, n, n, n, n, n, n)]
            files = ["p\\%s%d" % (c, n) for c in "abcd"]
            write(os.path.join(folder, "d", "%d.htm" % n), b"<html></html>")
        elif kind < 7:
            block = ["%d_text vx=%d;vy=%d;font=a;size=9;style=;color=1,2,3;value=;pic=;idenf="
                     % (screen, x, y)]
        else:
            block = ["%d_html vx=%d;vy=%d;vw=%d;vh=%d;fn=d\\%d.htm;number=1" % (screen, x, y, x + 90, y + 40, n)]
            write(os.path.join(folder, "d", "%d.htm" % n), b"<html></html>")
        text = "\r\n".join(lines + block)
        if len(text.encode("cp1251")) > TEXT_LIMIT:
            break
        lines += block
        for name in files:
            write(os.path.join(folder, *name.split("\\")), bmp(24, 16))
        for name in sounds:
            write(os.path.join(folder, *name.split("\\")), b"RIFF")
        elements += 1
        n += 1
    write(os.path.join(folder, "Struct.src"), "\r\n".join(lines).encode("utf-8"))
    return elements, len("\r\n".join(lines).encode("cp1251"))


def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    done = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return done, wall, cpu


def main():
    runs = int(sys.argv[1]) if len(sys.argv) > 1 else 21
    build = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), "..", "build")
    coder = os.path.join(build, "bin", "discmenu-coder")
    if not os.access(coder, os.X_OK):
        sys.exit("check_vs_dump: %s is missing: build the discmenu-coder target" % coder)
    folder = tempfile.mkdtemp(prefix="discmenu-check-bench-")
    try:
        elements, size = make_disc(folder)
        source = os.path.join(folder, "Struct.src")
        subprocess.run([coder, "encode", source, os.path.join(folder, "Struct.cfs")], check=True)
        os.remove(source)
        done = subprocess.run([coder, "check", folder], capture_output=True)
        if done.returncode != 0 or done.stdout:
            sys.exit("check_vs_dump: the generated disc is not clean:\n" +
                     done.stdout.decode("utf-8", "replace")[:2000])
        files = sum(len(f) for _, _, f in os.walk(folder))
        figures = {"dump": ([], []), "check": ([], [])}
        for _ in range(runs):
            for name in ("dump", "check"):
                done, wall, cpu = timed([coder, name, folder])
                if done.returncode != 0:
                    sys.exit("check_vs_dump: %s failed: %s" % (name, done.stderr.decode()))
                figures[name][0].append(wall)
                figures[name][1].append(cpu)
        print("description: %d bytes of text, %d elements; %d files on the disc; %d runs each"
              % (size, elements, files, runs))
        medians = {}
        for name, (walls, cpus) in figures.items():
            medians[name] = (statistics.median(walls), statistics.median(cpus))
            print("%-5s  wall %7.1f ms   cpu %7.1f ms" % (name, medians[name][0] * 1000,
                                                       medians[name][1] * 1000))
        print("check/dump  wall %.2f   cpu %.2f   (goal: under 1.5)"
              % (medians["check"][0] / medians["dump"][0], medians["check"][1] / medians["dump"][1]))
    finally:
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
