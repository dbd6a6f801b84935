#!/usr/bin/env python3
"""Where the menu's start-up cost goes, next to the reference window (bench/startup.sh gives the
totals). Runs the menu on the sample disc (Animation off) and the reference program on the picture
of the menu's first screen under an Xvfb of its own, and prints:

  - the shared objects the menu has mapped at its first paint that the reference has not;
  - resident memory at the first paint by mapping, menu minus reference (the process is stopped
    when it reports its first paint and read from /proc);
  - system calls by name, menu against reference (strace -f -c), when strace is installed;
  - with --callgrind, instructions executed (valgrind's callgrind, about 50 times slower): the
    totals and the inclusive counts of the menu's own functions and of chosen Qt calls.

  bench/startup_breakdown.py [--callgrind] [BUILD_DIR]
"""
import collections
import json
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile

top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
args = [a for a in sys.argv[1:] if not a.startswith("--")]
callgrind = "--callgrind" in sys.argv[1:]
build = os.path.abspath(args[0] if args else os.path.join(top, "build"))
disc = os.path.join(build, "disc")
menu_cmd = [os.path.join(disc, "discmenu")]
for program in (menu_cmd[0], build + "/bin/discmenu-coder", build + "/bin/discmenu-reg",
                build + "/bin/reference-window"):
    if not os.access(program, os.X_OK):
        sys.exit(f"startup_breakdown: {program} is missing: build sample_disc and reference-window")

tmp = tempfile.mkdtemp()


def start_xvfb():
    for _ in range(30):
        number = 200 + random.randrange(29800)
        if os.path.exists(f"/tmp/.X{number}-lock") or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        r, w = os.pipe()
        server = subprocess.Popen(["Xvfb", f":{number}", "-displayfd", str(w), "-screen", "0",
                                   "1024x768x24", "-nolisten", "tcp"], pass_fds=(w,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(w)
        with os.fdopen(r) as ready:
            if ready.readline().strip() == str(number):
                return server, number
        server.wait()
    sys.exit("startup_breakdown: no X server could be started")


xvfb, display = start_xvfb()
env = dict(os.environ, DISPLAY=f":{display}", XDG_RUNTIME_DIR=tmp, DISCMENU_REGISTRY_DIR=tmp + "/reg",
           TMPDIR=tmp, DISCMENU_DRIVE_ROOT=disc + "/", DISCMENU_EXIT_AFTER_PAINT="1")
model = json.loads(subprocess.check_output([build + "/bin/discmenu-coder", "dump", disc], env=env))
picture = model["screens"][0]["background"].replace("\\", "/")
for setting in ("Animation", "Clip"):  # no opening transition, no start clip
    subprocess.check_call([build + "/bin/discmenu-reg", "add",
                           "HKCU\\SOFTWARE\\Tovarin\\" + model["title"],
                           "/v", setting, "/t", "REG_DWORD", "/d", "0", "/f"], env=env,
                          stdout=subprocess.DEVNULL)
ref_cmd = [build + "/bin/reference-window", picture]


def at_first_paint(cmd):
    """Resident kB per mapping and the peak, read while the process is stopped at its first paint."""
    child = subprocess.Popen(cmd, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    rss, peak = collections.Counter(), 0
    for line in child.stdout:
        if line.strip() == b"first-paint":
            os.kill(child.pid, signal.SIGSTOP)
            name = None
            with open(f"/proc/{child.pid}/smaps") as smaps:
                for entry in smaps:
                    head = re.match(r"^[0-9a-f]+-[0-9a-f]+ \S+ \S+ \S+ \S+\s*(.*)$", entry)
                    if head:
                        name = head.group(1) or "[anonymous]"
                        if name.startswith(tmp):
                            name = "<temp>" + name[len(tmp):]
                    elif entry.startswith("Rss:"):
                        rss[name] += int(entry.split()[1])
            with open(f"/proc/{child.pid}/status") as status:
                peak = int(next(l for l in status if l.startswith("VmHWM:")).split()[1])
            os.kill(child.pid, signal.SIGCONT)
    child.wait()
    if not rss:
        sys.exit(f"startup_breakdown: {cmd[0]} did not report its first paint")
    return rss, peak


# Run twice first: the first run of the menu writes the settings' defaults into the store.
for _ in range(2):
    subprocess.run(menu_cmd, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

menu_rss, menu_peak = at_first_paint(menu_cmd)
ref_rss, ref_peak = at_first_paint(ref_cmd)

print("== Shared objects the menu has mapped at its first paint and the reference has not")
extra = sorted((k for k in menu_rss if ".so" in k and k not in ref_rss), key=lambda k: -menu_rss[k])
for name in extra:
    print(f"  {menu_rss[name]:7} kB  {name}")
if not extra:
    print("  none")

print("\n== Resident memory at the first paint (kB), largest differences")
print(f"  total {sum(menu_rss.values())} against {sum(ref_rss.values())}, "
      f"peak {menu_peak} against {ref_peak}")
names = sorted(set(menu_rss) | set(ref_rss), key=lambda k: -abs(menu_rss[k] - ref_rss[k]))
for name in names[:15]:
    print(f"  {menu_rss[name] - ref_rss[name]:+7}  menu {menu_rss[name]:6}  reference {ref_rss[name]:6}  {name}")

if shutil.which("strace"):
    def syscalls(cmd):
        out = os.path.join(tmp, "strace")
        subprocess.run(["strace", "-f", "-c", "-o", out] + cmd, env=env, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        counts = {}
        with open(out) as table:
            for line in table:
                fields = line.split()
                if len(fields) >= 5 and fields[0][0].isdigit() and fields[-1] != "total":
                    counts[fields[-1]] = int(fields[3])
        return counts
    menu_calls, ref_calls = syscalls(menu_cmd), syscalls(ref_cmd)
    print("\n== System calls, largest differences (count)")
    print(f"  total {sum(menu_calls.values())} against {sum(ref_calls.values())}")
    for name in sorted(set(menu_calls) | set(ref_calls),
                       key=lambda k: -(menu_calls.get(k, 0) - ref_calls.get(k, 0)))[:12]:
        print(f"  {menu_calls.get(name, 0) - ref_calls.get(name, 0):+6}  menu {menu_calls.get(name, 0):5}"
              f"  reference {ref_calls.get(name, 0):5}  {name}")

if callgrind:
    if not shutil.which("valgrind"):
        sys.exit("startup_breakdown: --callgrind needs valgrind")

    def instructions(cmd, name):
        out = os.path.join(tmp, name + ".callgrind")
        subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=" + out] + cmd, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        report = subprocess.run(["callgrind_annotate", "--inclusive=yes", "--threshold=100", out],
                                capture_output=True, text=True).stdout
        total = int(re.search(r"^([\d,]+) \(100.0%\)\s+PROGRAM TOTALS", report, re.M).group(1)
                    .replace(",", ""))
        functions = {}
        # The list of functions only, not the annotated sources after it.
        for line in report.split("-- Auto-annotated source")[0].splitlines():
            found = re.match(r"^\s*([\d,]+) \([\d. ]+%\)\s+\S*?:(.+?) \[", line)
            if found:
                function = found.group(2)
                functions.setdefault(function, int(found.group(1).replace(",", "")))
        return total, functions
    menu_total, menu_functions = instructions(menu_cmd, "menu")
    ref_total, ref_functions = instructions(ref_cmd, "reference")
    print("\n== Instructions executed (callgrind), inclusive, millions")
    print(f"  total {menu_total / 1e6:.1f} against {ref_total / 1e6:.1f} "
          f"(+{(menu_total - ref_total) / 1e6:.1f})")
    chosen = ("_dl_start", "QApplication::QApplication", "QPixmap::load",
              "QGuiApplication::setOverrideCursor", "QWidget::show()")
    for function in sorted(menu_functions, key=lambda k: -menu_functions[k]):
        short = function.split("(")[0]
        if function.startswith("discmenu::") or short.startswith(chosen):
            if menu_functions[function] < 0.002 * menu_total:
                continue
            against = ref_functions.get(function)
            print(f"  {menu_functions[function] / 1e6:6.2f}"
                  f"{'' if against is None else f'  (reference {against / 1e6:.2f})':22}  {function[:110]}")

xvfb.kill()
xvfb.wait()
shutil.rmtree(tmp, ignore_errors=True)
