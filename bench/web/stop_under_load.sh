#!/usr/bin/env bash
# Three copies of the stopped-page benchmark at once, each on a display of its own, optionally beside load:
# a stop that only half works (the old page's scripts running on) shows on a busy machine.
#   bench/web/stop_under_load.sh [build folder] [--load]
# The build folder (default $PB_BENCH_BUILD, else build-bench) holds bench/bench_web_stop; nothing is built.
# --load: six busy loops, and a clean build of $PB_LOAD_BUILD_DIR when it is set. PB_CORES: the cores
# (taskset's list) everything here runs on. PB_ROUNDS: how many rounds (3). Each copy prints one line.
set -u
build=${PB_BENCH_BUILD:-build-bench}
load=0
for arg in "$@"; do
    case $arg in
        --load) load=1 ;;
        *) build=$arg ;;
    esac
done
program=$build/bench/bench_web_stop
[[ -x $program ]] || { echo "no $program (build the bench_web_stop target first)" >&2; exit 1; }
pin=()
[[ -n ${PB_CORES:-} ]] && pin=(taskset -c "$PB_CORES")
out=$(mktemp -d)

loads=()
stop_load() {
    # Each load runs in a process group of its own, so a build goes with its compilers.
    for pid in "${loads[@]}"; do kill -- "-$pid" 2>/dev/null; done
    wait 2>/dev/null
    rm -rf "$out"
}
trap stop_load EXIT
trap 'exit 130' INT TERM

if ((load)); then
    for _ in 1 2 3 4 5 6; do
        setsid "${pin[@]}" yes >/dev/null &
        loads+=($!)
    done
    if [[ -n ${PB_LOAD_BUILD_DIR:-} ]]; then
        setsid "${pin[@]}" cmake --build "$PB_LOAD_BUILD_DIR" --clean-first -j"$(nproc)" >"$out/load-build.log" 2>&1 &
        loads+=($!)
    fi
    sleep 2
fi

for ((round = 1; round <= ${PB_ROUNDS:-3}; round++)); do
    copies=()
    for copy in 1 2 3; do
        "${pin[@]}" xvfb-run -a "$program" --benchmark_filter=BM_WebStoppedPage >"$out/$copy.out" 2>"$out/$copy.err" &
        copies+=($!)
        # xvfb-run -a picks a free display by looking; copies that look at the same moment pick the same one.
        sleep 1
    done
    wait "${copies[@]}"
    for copy in 1 2 3; do
        # The counters: the words name=value of the benchmark's line.
        line=$(grep '^BM_WebStoppedPage' "$out/$copy.out" | grep -o '[a-z_0-9]*=[^ ]*' | tr '\n' ' ')
        echo "round $round copy $copy: ${line:-no result ($(tail -n 1 "$out/$copy.err"))}"
    done
done
