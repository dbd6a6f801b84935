#!/usr/bin/env bash
# Sets up what is missing, builds, lays out the sample disc and starts the menu on it. Without a
# display the menu runs under Xvfb and a screenshot is written to build/demo-screenshot.png; the
# script fails (exit status 1, with a message) when the menu ends or its window does not come.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- discmenu sample_disc discmenu-coder

export DISCMENU_DRIVE_ROOT="$top/build/disc/"
export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
menu="$top/build/disc/discmenu"

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$menu"
fi

shot="$top/build/demo-screenshot.png"
window_timeout=30  # seconds for the menu's window to appear
settle_timeout=10  # seconds for the picture to stop changing (start-up transition)

xvfb="" menu_pid="" tmp=""
cleanup() {
  # The menu ends through its own shut-down (its music fades out), so its X server stays until
  # it has gone.
  if [ -n "$menu_pid" ]; then
    kill "$menu_pid" 2>/dev/null || true
    wait "$menu_pid" 2>/dev/null || true
  fi
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; fi
  wait 2>/dev/null || true
  if [ -n "$tmp" ]; then rm -rf "$tmp"; fi
}
trap cleanup EXIT
fail() {
  echo "demo: $*" >&2
  exit 1
}
tmp="$(mktemp -d)"

source "$top/scripts/xserver.sh"

# Reports a menu that has ended, with its exit status, and fails.
menu_ended() {
  local status=0
  wait "$menu_pid" || status=$?
  menu_pid=""
  fail "the menu ended (exit status $status) $1"
}

# The window is found by its title, the description's title; regular expression characters in it
# are taken literally.
title="$("$top/build/bin/discmenu-coder" dump "$top/build/disc" |
  python3 -c 'import json, sys; print(json.load(sys.stdin)["title"])')"
[ -n "$title" ] || fail "the sample disc's description has no title"
pattern="^$(printf '%s' "$title" | sed 's/[][\.*^$+?(){}|/]/\\&/g')\$"

echo "demo: no display; running the menu under Xvfb"
start_xvfb || fail "no X server could be started ($(tail -n 3 "$tmp/xvfb.log" 2>/dev/null))"
"$menu" &
menu_pid=$!

window=""
deadline=$((SECONDS + window_timeout))
while [ -z "$window" ]; do
  if ! kill -0 "$menu_pid" 2>/dev/null; then
    menu_ended "before its window \"$title\" appeared"
  fi
  ((SECONDS < deadline)) ||
    fail "the menu's window \"$title\" did not appear within $window_timeout s"
  window="$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null | head -n 1 || true)"
  [ -n "$window" ] || sleep 0.2
done

# The window may still be in its start-up transition: wait until two pictures in a row are the
# same (bounded; a menu that keeps moving is shot as it is then).
previous="" stable=""
deadline=$((SECONDS + settle_timeout))
while ((SECONDS < deadline)); do
  import -window root "$tmp/shot.ppm"
  current="$(md5sum <"$tmp/shot.ppm")"
  if [ "$current" = "$previous" ]; then
    stable=yes
    break
  fi
  previous="$current"
  sleep 0.3
done
[ -n "$stable" ] || echo "demo: the picture still changes after $settle_timeout s; taking it as it is"
if ! kill -0 "$menu_pid" 2>/dev/null; then
  menu_ended "while its window was being shot"
fi
import -window root "$shot"
echo "demo: the menu's window \"$title\" is up; screenshot written to $shot"
