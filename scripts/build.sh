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
  # One clang build serves the sanitizer tests and the libFuzzer targets: everything is built with
  # AddressSanitizer + UndefinedBehaviorSanitizer and the fuzzer's coverage instrumentation, with
  # assertions on and -O1 (the sanitizers' usual level: fast enough to fuzz, frames kept), and the
  # line tables that the sanitizers' reports need rather than full debug information.
  asan)    dir=build-asan;  export CC=clang CXX=clang++
           args=(-DQ7_SANITIZE=ON -DQ7_FUZZ=ON -DQ7_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
                 "-DCMAKE_C_FLAGS_DEBUG=-O1 -gline-tables-only" "-DCMAKE_CXX_FLAGS_DEBUG=-O1 -gline-tables-only") ;;
  # The Windows target is built as shipped: Release (-O3), where GCC's flow-based warnings differ.
  windows) dir=build-win64; args=(-DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake -DQ7_BUILD_BENCH=OFF
                                  -DCMAKE_BUILD_TYPE=Release) ;;
  *) echo "usage: scripts/build.sh linux|asan|windows" >&2; exit 2 ;;
esac
source scripts/ccache-env.sh
# Our own builds treat warnings as errors; a packager configuring by hand gets them as warnings.
cmake -S . -B "$dir" -G Ninja -DQ7_WERROR=ON "${Q7_LAUNCHER_ARGS[@]}" "${args[@]}" > /dev/null
ninja -C "$dir" -j "$jobs"
