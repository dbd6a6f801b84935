#!/usr/bin/env bash
# Start-up cost: runs the menu on the sample disc (Animation off, so the figures are the start-up
# itself) and the minimal reference program on the picture of the menu's first screen, N times
# each, alternating, under one Xvfb. Prints for both the medians of the wall time to the first
# paint, the CPU time (user + sys) and the peak memory (max RSS), and the ratios menu/reference.
#   bench/startup.sh [N] [BUILD_DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
build="${2:-$top/build}"
disc="$build/disc"
export LC_NUMERIC=C  # decimal points in the times the script reads and computes

xvfb="" tmp=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  if [ -n "$tmp" ]; then rm -rf "$tmp"; fi
}
trap cleanup EXIT
fail() {
  echo "startup: $*" >&2
  exit 1
}

[[ "$runs" =~ ^[1-9][0-9]*$ ]] || fail "usage: bench/startup.sh [N] [BUILD_DIR] (N a positive number)"
for program in "$disc/discmenu" "$build/bin/discmenu-coder" "$build/bin/discmenu-reg" \
  "$build/bin/reference-window"; do
  [ -x "$program" ] || fail "$program is missing: build the targets sample_disc and reference-window"
done
tmp="$(mktemp -d)"

source "$top/scripts/xserver.sh"
start_xvfb || fail "no X server could be started"
export XDG_RUNTIME_DIR="$tmp" DISCMENU_REGISTRY_DIR="$tmp/reg" TMPDIR="$tmp"
export DISCMENU_DRIVE_ROOT="$disc/" DISCMENU_EXIT_AFTER_PAINT=1

# The settings key is named after the title; the reference shows the first screen's background.
{ read -r title; read -r picture; } < <("$build/bin/discmenu-coder" dump "$disc" | python3 -c '
import json, sys
model = json.load(sys.stdin)
print(model["title"])
print(model["screens"][0]["background"].replace("\\", "/"))')
[ -f "$picture" ] || fail "the first screen's picture $picture is missing"
# Start-up itself is measured: no opening transition and no start clip. The background music stays
# on (its default), as a user finds it.
for setting in Animation Clip; do
  "$build/bin/discmenu-reg" add "HKCU\\SOFTWARE\\Tovarin\\$title" /v "$setting" /t REG_DWORD /d 0 /f \
    >/dev/null
done

# One run of the program and arguments given: prints "first-paint-ms cpu-ms max-rss-kB". The first
# paint is when the line "first-paint" arrives on standard output; CPU time (user + sys) and peak
# memory are the whole process's, which ends right after that paint, read from wait4() to the
# microsecond (the time program rounds CPU time to 10 ms, a good part of these figures).
cat >"$tmp/measure.py" <<'PYTHON'
import os, subprocess, sys, time
start = time.perf_counter()
child = subprocess.Popen(sys.argv[1:], stdout=subprocess.PIPE)
painted = None
for line in child.stdout:
    if painted is None and line.rstrip(b"\n") == b"first-paint":
        painted = time.perf_counter()
_, status, usage = os.wait4(child.pid, 0)
child.returncode = os.waitstatus_to_exitcode(status)
if painted is None or child.returncode != 0:
    sys.exit("%s: %s, exit status %d" % (sys.argv[1], "painted" if painted else "no first paint",
                                          child.returncode))
print("%.1f %.1f %d" % ((painted - start) * 1000, (usage.ru_utime + usage.ru_stime) * 1000,
                        usage.ru_maxrss))
PYTHON
measure() {
  local results="$1"
  shift
  python3 "$tmp/measure.py" "$@" >>"$results" 2>>"$tmp/stderr" || {
    tail -n 5 "$tmp/stderr" >&2
    fail "$1 did not report its first paint and end normally"
  }
}

# Alternating, so that a change in the machine's load falls on both alike.
: >"$tmp/menu"
: >"$tmp/ref"
for _ in $(seq "$runs"); do
  measure "$tmp/menu" "$disc/discmenu"
  measure "$tmp/ref" "$build/bin/reference-window" "$picture"
done

# median FILE COLUMN
median() {
  cut -d' ' -f"$2" "$1" | sort -g |
    awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}

for column in 1 2 3; do
  menu[column]=$(median "$tmp/menu" "$column")
  ref[column]=$(median "$tmp/ref" "$column")
done
awk -v n="$runs" -v m1="${menu[1]}" -v m2="${menu[2]}" -v m3="${menu[3]}" \
  -v r1="${ref[1]}" -v r2="${ref[2]}" -v r3="${ref[3]}" '
function ratio(a, b) { return b > 0 ? sprintf("%.2f", a / b) : "n/a" }
BEGIN {
  printf "start-up, medians of %d alternating runs each, menu and reference on the same picture\n", n
  printf "%-16s %16s %16s %16s\n", "", "first paint", "CPU (user+sys)", "peak memory"
  printf "%-16s %13.1f ms %13.1f ms %13.1f MB\n", "menu", m1, m2, m3 / 1024
  printf "%-16s %13.1f ms %13.1f ms %13.1f MB\n", "reference", r1, r2, r3 / 1024
  printf "%-16s %16s %16s %16s\n", "menu/reference", ratio(m1, r1), ratio(m2, r2), ratio(m3, r3)
}'
