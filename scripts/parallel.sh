# Sourced by the test scripts: runs a shell function once per item, several at once.
#
#   run_in_parallel MAX FUNCTION ITEM...
#
# calls FUNCTION ITEM in the background for each ITEM, at most MAX at a time, in the items' order, and
# returns when all have ended. The function tells its result in files of its own (its exit status is not
# collected), so that the caller can report the results in the items' order.
run_in_parallel() {
  local max=$1 function=$2 item pid
  shift 2
  local running=() still
  for item in "$@"; do
    if ((${#running[@]} >= max)); then
      wait -n "${running[@]}" || true
      still=()
      for pid in "${running[@]}"; do
        kill -0 "$pid" 2>/dev/null && still+=("$pid")
      done
      running=("${still[@]}")
    fi
    "$function" "$item" &
    running+=($!)
  done
  ((${#running[@]} == 0)) || wait "${running[@]}" || true
}
