#!/usr/bin/env bash
# Builds the Windows x64 target (Release) and runs every Windows test program under Wine (wine64 on a
# virtual X server from xvfb-run): the same test sources checked against the Windows API rather than
# our Linux layer. Where Wine itself falls short of Windows, the test says so where it stands
# (Q7_TODO_WINE in tests/support/q7test.h) instead of being left out here.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh windows
wine=/usr/lib/wine/wine64
if [ ! -x "$wine" ] || ! command -v xvfb-run > /dev/null; then
  echo "wine64 and xvfb are missing: run scripts/setup.sh as root" >&2
  exit 1
fi
# A prefix of our own, made once; no prompts for the optional Mono and Gecko runtimes, no debug noise.
export WINEPREFIX="${Q7_WINEPREFIX:-$PWD/build-win64/wineprefix}"
export WINEDLLOVERRIDES="mscoree=d;mshtml=d"
export WINEDEBUG=-all
if [ ! -d "$WINEPREFIX" ]; then
  echo "== making the Wine prefix"
  xvfb-run -a "$wine" wineboot --init > /dev/null 2>&1 || true
fi
# Wine's windows are left to no window manager (there is none on the virtual X server): as managed
# windows, each top-level window that goes waits two seconds for a manager that never answers,
# which made the programs that open many windows take minutes.
"$wine" reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f > /dev/null 2>&1 || true
programs=(build-win64/bin/*_tests.exe)
if [ ! -e "${programs[0]}" ]; then
  echo "no Windows test programs in build-win64/bin" >&2
  exit 1
fi
# All programs share one virtual X server and one Wine server kept running between them, so neither
# starts again for every program; a hung program fails after 10 minutes instead of holding CI.
xvfb-run -a bash scripts/wine-run.sh "$wine" "${programs[@]}"
