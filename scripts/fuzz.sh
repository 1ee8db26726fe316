#!/usr/bin/env bash
# Builds the libFuzzer targets under fuzz/ with clang (AddressSanitizer and UndefinedBehaviorSanitizer)
# and runs each for the given time. A crash fails the run and leaves the reproducing input under
# build-fuzz/crashes/<target>/; new inputs go to build-fuzz/corpus/<target>, seeded from fuzz/corpus.
#
#   scripts/fuzz.sh [seconds per target, default 60] [target ...]
#
# The targets run side by side, one per core (PB_FUZZ_JOBS, default all cores); each still gets its full
# time. With PB_FUZZ_STAGES set, the build's and the runs' wall times are written to that file.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

seconds=${1:-60}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(reply_reader strict_round_trip image_decoders base64_percent log_masker)

build=${PB_FUZZ_BUILD:-build-fuzz}
launcher=()
if command -v ccache >/dev/null && [ -z "${CCACHE_DISABLE:-}" ]; then
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-true}
fi
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPB_SANITIZE=ON -DPB_FUZZ=ON \
  -DPB_TESTS=OFF -DPB_BENCH=OFF -DPB_UNITY=ON "${launcher[@]}" >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]/#/fuzz_}"
built=$(date +%s)
echo "fuzz: build took $((built - started)) s"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/scripts/lsan.supp:print_suppressions=0}
# One target: its log, and a result file that the summary below reads in target order.
run_target() {
  local target=$1 corpus="$build/corpus/$1" crashes="$build/crashes/$1" status=0
  rm -f "$build/$target.status"
  echo "fuzz: $target for ${seconds}s"
  mkdir -p "$corpus" "$crashes"
  "$build/fuzz/fuzz_$target" "$corpus" "fuzz/corpus/$target" -max_total_time="$seconds" -max_len=65536 \
    -rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 -print_final_stats=1 -artifact_prefix="$crashes/" \
    >"$build/$target.log" 2>&1 || status=$?
  echo "$status" >"$build/$target.status"
}

. scripts/parallel.sh
run_in_parallel "${PB_FUZZ_JOBS:-$(nproc)}" run_target "${targets[@]}"

failed=0
for target in "${targets[@]}"; do
  echo "fuzz: $target"
  grep -E '^(#[0-9]+ +DONE|stat::number_of_executed_units|stat::peak_rss_mb)' "$build/$target.log" || true
  status=$(cat "$build/$target.status" 2>/dev/null || echo 1)
  if [ "$status" -ne 0 ]; then
    tail -n 40 "$build/$target.log"
    echo "fuzz: $target FAILED (reproducer in $build/crashes/$target)"
    failed=1
  fi
done
finished=$(date +%s)
echo "fuzz: runs took $((finished - built)) s"
if [ -n "${PB_FUZZ_STAGES:-}" ]; then
  printf 'fuzz-build %d\nfuzz-runs %d\n' $((built - started)) $((finished - built)) >"$PB_FUZZ_STAGES"
fi
exit $failed
