#!/usr/bin/env bash
# Configures and builds one target. Usage: scripts/build.sh linux|asan|windows
# With ccache installed, every build goes through it: paths are taken relative to the checkout, so
# another checkout of the same sources (a second work tree, the next CI run on the same machine)
# reuses the objects compiled once.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${Q7_JOBS:-$(nproc)}"
case "${1:-linux}" in
  linux)   dir=build;       args=() ;;
  asan)    dir=build-asan;  args=(-DQ7_SANITIZE=ON -DQ7_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug) ;;
  # The Windows target is built as shipped: Release (-O3), where GCC's flow-based warnings differ.
  windows) dir=build-win64; args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQ7_BUILD_BENCH=OFF
                                  -DCMAKE_BUILD_TYPE=Release) ;;
  *) echo "usage: scripts/build.sh linux|asan|windows" >&2; exit 2 ;;
esac
source scripts/ccache-env.sh
# Our own builds treat warnings as errors; a packager configuring by hand gets them as warnings.
cmake -S . -B "$dir" -G Ninja -DQ7_WERROR=ON "${Q7_LAUNCHER_ARGS[@]}" "${args[@]}" > /dev/null
ninja -C "$dir" -j "$jobs"
