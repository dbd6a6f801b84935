#!/usr/bin/env bash
# Start-up to first paint: runs the menu on the sample disc N times (Animation off, so the figure
# is the start-up itself) and the minimal reference program on the same picture N times, under
# one Xvfb, and prints both medians and their ratio.
#   bench/startup.sh [N] [BUILD_DIR]
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
runs="${1:-15}"
build="${2:-$top/build}"
disc="$build/disc"
tmp="$(mktemp -d)"
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$tmp"' EXIT

fifo="$tmp/fifo"; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"
export DISPLAY=":$number" XDG_RUNTIME_DIR="$tmp" DISCMENU_REGISTRY_DIR="$tmp/reg" TMPDIR="$tmp"
export DISCMENU_DRIVE_ROOT="$disc/" DISCMENU_EXIT_AFTER_PAINT=1

title="$("$build/bin/discmenu-coder" dump "$disc" | python3 -c 'import json,sys; print(json.load(sys.stdin)["title"])')"
"$build/bin/discmenu-reg" add "HKCU\\SOFTWARE\\Tovarin\\$title" /v Animation /t REG_DWORD /d 0 /f >/dev/null

# Milliseconds from start to the line "first-paint" on standard output.
time_run() {
  local start end
  start=$(date +%s%N)
  "$@" | grep -m1 -q first-paint
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

for _ in $(seq "$runs"); do time_run "$disc/discmenu"; done >"$tmp/menu"
for _ in $(seq "$runs"); do time_run "$build/bin/reference-window" "$disc/pics/bg1.bmp"; done >"$tmp/ref"
menu=$(median <"$tmp/menu")
ref=$(median <"$tmp/ref")
echo "start-up to first paint, median of $runs: menu ${menu} ms, reference ${ref} ms, ratio $(awk -v a="$menu" -v b="$ref" 'BEGIN {printf "%.2f", a/b}')"
