#!/usr/bin/env bash
# Fails when a C++ file of the project differs from what clang-format makes
# of it (.clang-format at the top). Prints the files that differ.
# Usage: scripts/check-format.sh        (check)
#        scripts/check-format.sh --fix  (format them in place)
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format) ||
  { echo "clang-format not found (apt-get install clang-format)" >&2; exit 1; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c')
if [ "${1:-}" = --fix ]; then
  "$format" -i --style=file "${files[@]}"
  exit 0
fi
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! "$format" --dry-run --Werror --style=file "${files[@]}" 2>"$report"; then
  grep -o '^[^:]*\.\(cpp\|h\|c\):' "$report" | sort -u | sed 's/:$//' >&2
  echo "not formatted: run scripts/check-format.sh --fix" >&2
  exit 1
fi
