#!/bin/sh
# The sample disc's stand-in for a game's set-up program: it installs nothing. It only opens a
# page beside it that says so (or prints the same when there is no desktop to open it with).
page="$(dirname "$0")/game.htm"
echo "Пример игры: это пример, устанавливать нечего."
if command -v xdg-open >/dev/null 2>&1; then
  exec xdg-open "$page"
fi
