# Sourced by the test scripts: starts the loopback server with the sample replies.
#
#   start_loopback_server NAME BUILD WORK
#
# starts BUILD/loopback_server on a free port (port 0: the server names its address on its first line),
# logging to WORK/server.log, and sets `server` (its process id) and `base` (its address). When it does not
# start, says so as NAME with the server's log and exits 1. The caller stops the server on exit with
# stop_loopback_server.
start_loopback_server() {
  local name=$1 build=$2 work=$3
  "$build/loopback_server" --port 0 --replies tools/sample-replies >"$work/server.log" 2>&1 &
  server=$!
  base=
  for _ in $(seq 100); do
    base=$(sed -n 's/^listening on \(http:[^,]*\),.*/\1/p' "$work/server.log")
    [ -n "$base" ] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$base" ]; then
    echo "$name: the loopback server did not start:" >&2
    cat "$work/server.log" >&2
    exit 1
  fi
}

stop_loopback_server() {
  if [ -n "${server:-}" ]; then
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    server=
  fi
}
