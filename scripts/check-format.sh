#!/usr/bin/env bash
# Fails, naming the files, when a C++ file of the project differs from what clang-format makes of
# it with the project's .clang-format. `scripts/check-format.sh --fix` rewrites them instead.
set -euo pipefail
top="$(cd "$(dirname "$0")/.." && pwd)"
cd "$top"
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  clang-format -i "${files[@]}"
  exit 0
fi
differ=()
for file in "${files[@]}"; do
  clang-format "$file" | cmp -s - "$file" || differ+=("$file")
done
if ((${#differ[@]})); then
  echo "format: these files differ from clang-format's layout (scripts/check-format.sh --fix):" >&2
  printf '  %s\n' "${differ[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} files as clang-format lays them out"
