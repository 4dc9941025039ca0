#!/usr/bin/env bash
# Runs the given Windows test programs one after the other under Wine, on the X server that
# scripts/wine-test.sh started, with one Wine server for all of them. Usage: wine-run.sh WINE PROGRAM...
set -uo pipefail
wine="$1"
shift
wineserver="$(dirname "$wine")/wineserver"
[ -x "$wineserver" ] || wineserver=wineserver
"$wineserver" -p
failed=()
for program in "$@"; do
  name=$(basename "$program" .exe)
  echo "== $name (Wine)"
  if ! timeout 600 "$wine" "$program" --gtest_brief=1; then
    failed+=("$name")
  fi
done
"$wineserver" -k
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "all $# Windows test programs passed under Wine"
