#!/usr/bin/env bash
# Builds the project with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test.
# Any sanitizer report fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

# Each stage's wall time is printed when it ends, and all of them again at the end.
stage_times=()
run_start=$(date +%s)
stage_start=$run_start
stage_end() {
  local seconds=$(($(date +%s) - stage_start))
  stage_times+=("$(printf '%-12s %5d s' "$1" "$seconds")")
  echo "test.sh: $1 took ${seconds} s"
  stage_start=$(date +%s)
}
report_stages() {
  ((${#stage_times[@]})) || return 0
  echo "test.sh: stage times"
  printf '  %s\n' "${stage_times[@]}"
  printf '  %-12s %5d s\n' total $(($(date +%s) - run_start))
}
trap report_stages EXIT

scripts/setup.sh
stage_end setup

build=${PB_TEST_BUILD:-build-test}
# ccache, where the machine has it, keeps compiled files across builds and clones.
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
fi
# Unity builds: a clean build takes a fraction of the time (CMakeLists.txt, PB_UNITY). The benchmarks are
# built too, so they keep compiling; they are run from a Release build (README).
# The test build uses clang (PB_TEST_CXX/PB_TEST_CC choose another compiler): with the sanitizers on it
# compiles this code about three times faster than g++, which scripts/run.sh and the Release builds use.
cxx=${PB_TEST_CXX:-clang++} cc=${PB_TEST_CC:-clang}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPB_SANITIZE=ON -DPB_BENCH=ON -DPB_UNITY=ON \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_C_COMPILER="$cc" "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)"
stage_end build

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:strict_string_checks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
ctest --test-dir "$build" --output-on-failure --verbose --parallel "$(nproc)" --timeout 900
stage_end ctest

# The scripted tours against the loopback server, then the desktop window and the web engine on a virtual
# display.
PB_TOUR_BUILD="$build" scripts/tours.sh
stage_end tours
PB_TEST_BUILD="$build" scripts/window_test.sh
stage_end window-test
# The secure store and the home folder against a real keyring on a private session bus, and without one.
PB_TEST_BUILD="$build" scripts/keyring_test.sh
stage_end keyring-test
PB_TEST_BUILD="$build" scripts/web_test.sh
stage_end web-test

# Each fuzz target for 30 seconds (PB_FUZZ_SECONDS=0 skips them); scripts/fuzz.sh reports its build and its
# runs as two stages.
fuzz_seconds=${PB_FUZZ_SECONDS:-30}
if [ "$fuzz_seconds" -gt 0 ]; then
  PB_FUZZ_STAGES="$build/fuzz-stages" scripts/fuzz.sh "$fuzz_seconds"
  while read -r name seconds; do
    stage_times+=("$(printf '%-12s %5d s' "$name" "$seconds")")
  done <"$build/fuzz-stages"
  stage_start=$(date +%s)
fi
