#!/bin/sh
# Builds the description fuzzer (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# and runs it for a bounded time on a copy of the seed corpus.
#
#   scripts/run-fuzz.sh [SECONDS]      default 30
#
# Exits non-zero when the fuzzer finds a crash, a hang or runs out of memory; the reproducer is
# kept and its path printed. The repository's corpus is never modified.
set -eu

seconds="${1:-30}"
case "$seconds" in
  '' | *[!0-9]*) echo "usage: $0 [SECONDS]" >&2; exit 2 ;;
esac

source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${DISCMENU_FUZZ_BUILD_DIR:-$source_dir/build-fuzz}"

CC=clang CXX=clang++ cmake -S "$source_dir" -B "$build_dir" -G Ninja \
  -DDISCMENU_FUZZ=ON -DDISCMENU_TESTS=ON -DDISCMENU_BENCH=OFF >/dev/null
cmake --build "$build_dir" -j2 --target fuzz_description

work="$(mktemp -d "${TMPDIR:-/tmp}/discmenu-fuzz.XXXXXX")"
mkdir "$work/corpus" "$work/findings"
cp "$source_dir"/tests/fuzz/corpus/* "$work/corpus/"

status=0
"$build_dir/bin/fuzz_description" \
  -max_total_time="$seconds" -max_len=131072 -rss_limit_mb=2048 -timeout=10 \
  -dict="$source_dir/tests/fuzz/description.dict" \
  -artifact_prefix="$work/findings/" \
  "$work/corpus" >"$work/fuzz.log" 2>&1 || status=$?

tail -n 5 "$work/fuzz.log"
findings="$(ls -A "$work/findings")"
if [ "$status" -ne 0 ] || [ -n "$findings" ]; then
  echo "fuzzer finding (exit $status); log and reproducer kept in $work" >&2
  grep -E 'ERROR|SUMMARY|invariant broken|runtime error' "$work/fuzz.log" | head -n 20 >&2 || true
  [ "$status" -ne 0 ] || status=1
  exit "$status"
fi
rm -rf "$work"
echo "no findings in $seconds s"
