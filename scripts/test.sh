#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the test suites: the Linux build, the
# sanitizer build (AddressSanitizer + UndefinedBehaviorSanitizer), and the Windows cross build,
# which must compile and link.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "== Linux build and tests"
bash scripts/build.sh linux
ctest --test-dir build --output-on-failure -j 2

echo "== Windows x64 cross build"
bash scripts/build.sh windows

echo "== Sanitizer build and tests"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build-asan --output-on-failure -j 2
