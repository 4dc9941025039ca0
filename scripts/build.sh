#!/usr/bin/env bash
# Configures and builds one target. Usage: scripts/build.sh linux|asan|windows
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${Q7_JOBS:-$(nproc)}"
case "${1:-linux}" in
  linux)   dir=build;       args=() ;;
  asan)    dir=build-asan;  args=(-DQ7_SANITIZE=ON -DQ7_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  windows) dir=build-win64; args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQ7_BUILD_BENCH=OFF) ;;
  *) echo "usage: scripts/build.sh linux|asan|windows" >&2; exit 2 ;;
esac
cmake -S . -B "$dir" -G Ninja "${args[@]}" > /dev/null
ninja -C "$dir" -j "$jobs"
