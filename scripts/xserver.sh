# Sourced by scripts that need a private X server: start_xvfb starts Xvfb on a display number of
# its own, drawn from a wide range (an X server that takes the first free number races with others
# started at the same moment: one's clean-up can remove the socket of the next one on that
# number); -displayfd tells when the server is up, or that it gave up. -noreset keeps the server
# from resetting when its last client leaves, which turns away anyone connecting meanwhile.
# Needs $tmp (a private folder); sets $xvfb (its process) and exports DISPLAY.
start_xvfb() {
  local number ready
  for _ in $(seq 30); do
    number=$((200 + RANDOM % 29800))
    if [ -e "/tmp/.X$number-lock" ] || [ -e "/tmp/.X11-unix/X$number" ]; then continue; fi
    rm -f "$tmp/displayfd"; mkfifo "$tmp/displayfd"
    Xvfb ":$number" -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset \
      3>"$tmp/displayfd" >/dev/null 2>>"$tmp/xvfb.log" &
    xvfb=$!
    ready=""
    read -r ready <"$tmp/displayfd" || true
    if [ "$ready" = "$number" ]; then
      export DISPLAY=":$number"
      return 0
    fi
    wait "$xvfb" 2>/dev/null || true
    xvfb=""
  done
  return 1
}
