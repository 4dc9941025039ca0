#!/usr/bin/env bash
# Checks that the C++ sources a change touched follow .clang-format. Usage:
#   scripts/format-check.sh [BASE]     (BASE: a commit, default the one before HEAD)
# Only files added or changed since BASE are checked, so older files are formatted as they are touched.
# The command tables (*.inc) keep their one-entry-per-line layout and are not checked.
set -euo pipefail
cd "$(dirname "$0")/.."
base="${1:-${Q7_FORMAT_BASE:-HEAD~1}}"
if ! git rev-parse --verify -q "$base^{commit}" > /dev/null; then
  echo "format: no commit '$base' to compare with; nothing checked"
  exit 0
fi
mapfile -t files < <(git diff --name-only --diff-filter=ACMR "$base" HEAD -- '*.cpp' '*.h')
bad=()
for f in "${files[@]}"; do
  [ -f "$f" ] || continue
  clang-format --dry-run --Werror "$f" > /dev/null 2>&1 || bad+=("$f")
done
if [ ${#bad[@]} -gt 0 ]; then
  echo "format: these files differ from .clang-format (clang-format -i FILE fixes them):" >&2
  printf '  %s\n' "${bad[@]}" >&2
  exit 1
fi
echo "format: ${#files[@]} changed C++ files follow .clang-format"
