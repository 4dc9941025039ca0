#!/usr/bin/env bash
# Sets up the machine, builds both targets and runs the test suites: the Linux build, the Windows
# x64 cross build in Release with its test programs run under Wine, the sanitizer build (clang with
# AddressSanitizer + UndefinedBehaviorSanitizer, its code also instrumented for libFuzzer) with the
# whole test suite, and the libFuzzer targets of that same build, each run for a bounded time.
# Every stage's wall-clock time is printed at the end, also when a stage fails.
set -euo pipefail
cd "$(dirname "$0")/.."

stage_names=()
stage_times=()
stage_started=0
stage_name=""
run_started=$(date +%s)
stage() {
  stage_end
  stage_name="$1"
  stage_started=$(date +%s)
  echo "== $1"
}
stage_end() {
  if [ -n "$stage_name" ]; then
    stage_names+=("$stage_name")
    stage_times+=($(($(date +%s) - stage_started)))
    stage_name=""
  fi
}
print_stage_times() {
  local status=$?
  stage_end
  echo
  echo "== Stage times"
  local i
  for i in "${!stage_names[@]}"; do
    printf '%6d s  %s\n' "${stage_times[$i]}" "${stage_names[$i]}"
  done
  printf '%6d s  all (exit status %d)\n' "$(($(date +%s) - run_started))" "$status"
}
trap print_stage_times EXIT

stage "Setup (Debian packages)"
bash scripts/setup.sh

stage "Formatting of the changed C++ files"
bash scripts/format-check.sh

stage "Layering of the source folders (from the includes)"
python3 scripts/layers.py

stage "Linux build"
bash scripts/build.sh linux
stage "Linux tests"
ctest --test-dir build --output-on-failure -j 2

stage "Windows x64 cross build (Release)"
bash scripts/build.sh windows
stage "Windows test programs under Wine"
# Every Windows test program must pass under Wine; a failing one (listed by the run) fails this script.
bash scripts/wine-test.sh

stage "Sanitizer build (clang, ASan + UBSan, fuzzer instrumentation)"
bash scripts/build.sh asan
stage "Sanitizer tests"
ASAN_OPTIONS=detect_leaks=1 \
  ctest --test-dir build-asan --output-on-failure -j 2

stage "Fuzz targets (libFuzzer + ASan + UBSan), ${Q7_FUZZ_SECONDS:-30} seconds each, two at a time"
# The fuzz targets come from the sanitizer build: any crash, leak, sanitizer report, time-out or
# out-of-memory makes libFuzzer exit nonzero, which fails the script. Each target runs on one core,
# so two run side by side; each one's output is shown when it ends.
fuzz() {
  local target="$1"
  # New inputs go to the build folder; the committed seeds (tests/data/corpus/) are read only.
  local corpus="build-asan/corpus/$target"
  local seeds=()
  if [ -d "tests/data/corpus/${target%_fuzz}" ]; then seeds=("tests/data/corpus/${target%_fuzz}"); fi
  mkdir -p "$corpus"
  # The painter starts from real diagrams and the small ones that once hung it.
  if [ "$target" = paint_fuzz ]; then cp -n tests/data/*.fbd examples/project/*.fbd "$corpus"/; fi
  if [ "$target" = z8cmp_fuzz ]; then cp -n libs/z8cmp/examples/*.fbd "$corpus"/; fi
  # Fontconfig's own caches live as long as the process (tests/lsan.supp): not leaks of ours.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    "build-asan/bin/$target" "$corpus" "${seeds[@]}" -max_total_time="${Q7_FUZZ_SECONDS:-30}" -rss_limit_mb=2048 \
    -max_len=16384 -timeout=20 -detect_leaks=1 -artifact_prefix="build-asan/$target-" -print_final_stats=1 \
    > "build-asan/$target.log" 2>&1
}
fuzz_failed=()
for pair in "fbdfile_fuzz paint_fuzz" "document_fuzz z8cmp_fuzz"; do
  read -r first second <<< "$pair"
  fuzz "$first" & first_pid=$!
  fuzz "$second" & second_pid=$!
  wait "$first_pid" || fuzz_failed+=("$first")
  wait "$second_pid" || fuzz_failed+=("$second")
  for target in $first $second; do
    echo "-- $target"
    # A failed target's whole output (its report); the last lines and the statistics otherwise.
    if [[ " ${fuzz_failed[*]} " == *" $target "* ]]; then cat "build-asan/$target.log"; else tail -n 12 "build-asan/$target.log"; fi
  done
done
if [ ${#fuzz_failed[@]} -gt 0 ]; then
  echo "fuzz targets that failed (whole output in build-asan/TARGET.log): ${fuzz_failed[*]}" >&2
  exit 1
fi
