#!/usr/bin/env bash
# Runs the Windows x64 test programs under Wine (wine64 + xvfb): the same sources checked against the
# Windows API rather than our Linux layer. Not part of CI yet. Left out for now: platform_tests (its
# message-box test waits for a real click under Wine) and the one control test that reads back the
# pixels of a window, which xvfb does not keep for a window that is not mapped.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
if [ ! -x /usr/lib/wine/wine64 ] || ! command -v xvfb-run > /dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "wine64 and xvfb are missing: install them as root (apt-get install wine64 xvfb)" >&2
    exit 1
  fi
  apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends wine64 xvfb
fi
bash scripts/build.sh windows
export WINEDEBUG=-all
failed=()
for program in model_tests document_tests editor_tests util_tests services_tests tools_tests control_tests \
               z8gdi_tests z8caps_tests z8dbreg_tests z8hlp_tests q7editres_tests; do
  filter=()
  if [ "$program" = control_tests ]; then
    filter=(--gtest_filter=-GenericWindowTest.BitmapExportWritesWhatTheWindowShows)
  fi
  echo "== $program"
  if ! xvfb-run -a /usr/lib/wine/wine64 "build-win64/bin/$program.exe" "${filter[@]}" --gtest_brief=1; then
    failed+=("$program")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "failed under Wine: ${failed[*]}" >&2
  exit 1
fi
echo "all Windows test programs passed under Wine"
