#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the test suites: the Linux build, the Windows
# x64 cross build in Release with its test programs run under Wine, the sanitizer build
# (AddressSanitizer + UndefinedBehaviorSanitizer), and the libFuzzer targets, each run for a
# bounded time.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "== Formatting of the changed C++ files"
bash scripts/format-check.sh

echo "== Linux build and tests"
bash scripts/build.sh linux
ctest --test-dir build --output-on-failure -j 2

echo "== Windows x64 cross build (Release)"
bash scripts/build.sh windows
echo "== Windows test programs under Wine"
# Every Windows test program must pass under Wine; a failing one (listed by the run) fails this script.
bash scripts/wine-test.sh

echo "== Sanitizer build and tests"
bash scripts/build.sh asan
ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build-asan --output-on-failure -j 2

echo "== Fuzz targets (clang, libFuzzer + ASan + UBSan), 30 seconds each"
# Only the fuzz targets are built; any crash, leak, sanitizer report, time-out or out-of-memory makes
# libFuzzer exit nonzero, which fails the script.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DQ7_FUZZ=ON -DQ7_BUILD_BENCH=OFF > /dev/null
ninja -C build-fuzz -j "${Q7_JOBS:-2}" fbdfile_fuzz document_fuzz paint_fuzz z8cmp_fuzz
# paint_fuzz loads each input as a file into the real control, paints it and writes it back: -timeout
# bounds every input, so a diagram that paints for ever fails the run like a crash.
for target in fbdfile_fuzz document_fuzz paint_fuzz z8cmp_fuzz; do
  # New inputs go to the build folder; the committed seeds (tests/data/corpus/) are read only.
  corpus="build-fuzz/corpus/$target"
  seeds=()
  if [ -d "tests/data/corpus/${target%_fuzz}" ]; then seeds=("tests/data/corpus/${target%_fuzz}"); fi
  mkdir -p "$corpus"
  # The painter starts from real diagrams and the small ones that once hung it.
  if [ "$target" = paint_fuzz ]; then cp -n tests/data/*.fbd examples/project/*.fbd "$corpus"/; fi
  if [ "$target" = z8cmp_fuzz ]; then cp -n libs/z8cmp/examples/*.fbd "$corpus"/; fi
  # Fontconfig's own caches live as long as the process (tests/lsan.supp): not leaks of ours.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    "build-fuzz/bin/$target" "$corpus" "${seeds[@]}" -max_total_time="${Q7_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
    -max_len=16384 -timeout=20 -detect_leaks=1 -artifact_prefix="build-fuzz/$target-" -print_final_stats=1
done
