#!/usr/bin/env bash
# Builds the app and starts it against the loopback server, which serves the sample replies
# in tools/sample-replies/.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

build=${PB_RUN_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPB_TESTS=OFF -DPB_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target pockabell loopback_server

port=${PB_LOOPBACK_PORT:-18080}
"$build/loopback_server" --port "$port" --replies tools/sample-replies &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT

home=${PB_HOME:-$(mktemp -d /tmp/pockabell-home.XXXXXX)}
PB_API_BASE="http://127.0.0.1:$port/api/1.0/" \
PB_WEB_BASE="http://127.0.0.1:$port/" \
PB_HOME="$home" \
  "$build/pockabell" "$@"
