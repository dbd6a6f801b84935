#!/usr/bin/env bash
# Sets up what is missing, builds, and runs every test:
#   - unit and widget tests in a build with AddressSanitizer and UndefinedBehaviorSanitizer;
#   - end-to-end tests of the real programs (each starts its own Xvfb) in the normal build, and of
#     the Debian package made from it, unpacked into a temporary folder (nothing is installed);
#   - the fuzz targets for a bounded time, shared among them.
# Warnings are errors in both builds.
set -uo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
scripts/setup.sh || exit 1

# What the tests start must end with them: X servers, window managers, the menu and its engine.
# Those already running before the tests are not the run's.
started_here='^(Xvfb|openbox|discmenu|discmenu-help|QtWebEngineProc|dbus-daemon|at-spi-bus-laun|at-spi2-registr)$'
running() {  # ids of the live processes (not ended ones waiting to be reaped) named above
  ps -eo pid=,stat=,comm= | awk -v names="$started_here" '$2 !~ /^Z/ && $3 ~ names { print $1 }' | sort
}
running_before="$(running)"
left_behind() {
  comm -13 <(printf '%s\n' "$running_before") <(running) | sed '/^$/d'
}

export XDG_RUNTIME_DIR="${XDG_RUNTIME_DIR:-$(mktemp -d)}"
chmod 700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
status=0
passed=0
failed=0

count() {  # adds the counts of a ctest log to the totals
  local log="$1" line total fails
  line="$(grep -E 'tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)"
  [ -n "$line" ] || { failed=$((failed + 1)); return; }
  fails="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\1/' <<<"$line")"
  total="$(sed -E 's/.* ([0-9]+) tests failed out of ([0-9]+).*/\2/' <<<"$line")"
  passed=$((passed + total - fails))
  failed=$((failed + fails))
}

echo "== layers"
python3 scripts/check-layers.py || { status=1; failed=$((failed + 1)); }

echo "== format"
scripts/check-format.sh || { status=1; failed=$((failed + 1)); }

echo "== build (normal)"
# The normal build makes the programs, the sample disc, the benchmarks and what the end-to-end tests
# run; the unit and widget tests are built (and run) only with the sanitizers.
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DDISCMENU_WERROR=ON -DDISCMENU_TESTS=ON \
  -DDISCMENU_UNIT_TESTS=OFF -DDISCMENU_E2E_TESTS=ON -DDISCMENU_BENCH=ON || exit 1
echo "== build (sanitizers)"
scripts/build.sh build-asan -DCMAKE_BUILD_TYPE=Debug -DDISCMENU_WERROR=ON -DDISCMENU_SANITIZE=ON \
  -DDISCMENU_TESTS=ON -DDISCMENU_UNIT_TESTS=ON -DDISCMENU_E2E_TESTS=OFF -DDISCMENU_BENCH=OFF \
  -- unit_tests platform_tests widget_tests discmenu-reg discmenu-coder || exit 1

echo "== package"
# Made from the normal build, which is complete by now; its end-to-end test runs what it unpacks.
package_root="$(mktemp -d)"
trap 'rm -rf "$package_root"' EXIT
if deb="$(scripts/package.sh build | tail -n 1)" && dpkg-deb -x "$deb" "$package_root"; then
  echo "$deb"
  export DISCMENU_PACKAGE_ROOT="$package_root"
else
  echo "package: the package could not be built or unpacked" >&2
  status=1
  failed=$((failed + 1))
fi

# The media framework builds its plugin registry on first use; built once here, the tests that
# run side by side do not all build it at the same moment.
gst-inspect-1.0 >/dev/null 2>&1 || true

echo "== unit and widget tests (sanitizers)"
log="$(mktemp)"
ASAN_OPTIONS=detect_leaks=0:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan -L 'unit|widgets' --output-on-failure -j2 2>&1 | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count "$log"

echo "== end-to-end tests"
ctest --test-dir build -L e2e --output-on-failure 2>&1 | tee "$log"
[ "${PIPESTATUS[0]}" -eq 0 ] || status=1
count "$log"

if [ -x scripts/run-fuzz.sh ]; then
  echo "== fuzzing (${DISCMENU_FUZZ_SECONDS:-60} s shared among the targets)"
  if scripts/run-fuzz.sh "${DISCMENU_FUZZ_SECONDS:-60}"; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1)); status=1
  fi
fi

echo "== processes left behind"
# Servers end on their own once their test has gone (they are told when it ends); give them a
# moment, then name and end whatever is still there and count it as a failure.
for _ in $(seq 50); do
  [ -z "$(left_behind)" ] && break
  sleep 0.1
done
left="$(left_behind)"
if [ -n "$left" ]; then
  echo "the tests left these processes running:" >&2
  ps -o pid=,args= -p "$(tr '\n' ',' <<<"$left" | sed 's/,$//')" >&2 || true
  kill $left 2>/dev/null || true
  failed=$((failed + 1)); status=1
else
  echo "none"
  passed=$((passed + 1))
fi

rm -f "$log"
echo
echo "${passed} passed, ${failed} failed"
exit $status
