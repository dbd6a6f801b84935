#!/usr/bin/env bash
# Builds the Debian package of discmenu: scripts/package.sh [BUILD_DIR]
#
# Builds what is installed in BUILD_DIR (default build/), reused as it is configured; a new one is
# configured without the tests and benchmarks. CPack installs into its own staging folder (nothing
# is installed on this system), asks dpkg-shlibdeps for the run-time dependencies and writes
# BUILD_DIR/package/discmenu_VERSION_ARCH.deb, whose path is the last line printed.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
dir="$(realpath -m "${1:-$top/build}")"
"$top/scripts/setup.sh"

options=()
if [ ! -f "$dir/CMakeCache.txt" ]; then
  options=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCMENU_TESTS=OFF -DDISCMENU_BENCH=OFF)
fi
# What is installed (the modules come with the menu); CPack itself builds nothing.
"$top/scripts/build.sh" "$dir" "${options[@]}" -- discmenu discmenu-coder discmenu-reg sample_disc

rm -f "$dir"/package/discmenu_*.deb
cpack --config "$dir/CPackConfig.cmake" -B "$dir/package" >"$dir/package.log" 2>&1 || {
  tail -n 30 "$dir/package.log" >&2
  echo "package: cpack failed; its log is $dir/package.log" >&2
  exit 1
}
deb="$(ls "$dir"/package/discmenu_*.deb)"
echo "$deb"
