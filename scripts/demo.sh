#!/usr/bin/env bash
# Sets up what is missing, builds, lays out the sample disc and starts the menu on it. Without a
# display the menu runs under Xvfb and a screenshot is written to build/demo-screenshot.png.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- discmenu sample_disc

export DISCMENU_DRIVE_ROOT="$top/build/disc/"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
menu="$top/build/disc/discmenu"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$menu"
fi

shot="$top/build/demo-screenshot.png"
echo "demo: no display; running the menu under Xvfb"
fifo="$(mktemp -u)"; mkfifo "$fifo"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fifo" >/dev/null 2>&1 &
xvfb=$!
read -r number <"$fifo"; rm -f "$fifo"
export DISPLAY=":$number"
"$menu" &
menu_pid=$!
sleep 4
import -window root "$shot"
kill "$menu_pid" 2>/dev/null || true
kill "$xvfb" 2>/dev/null || true
wait 2>/dev/null || true
echo "demo: screenshot written to $shot"
