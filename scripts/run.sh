#!/usr/bin/env bash
# Builds the app and starts it against the loopback server, which serves the sample replies in
# tools/sample-replies/.
#
#   scripts/run.sh [--fresh] [pockabell options: --device WxH, --headless, ...; see pockabell --help]
#   scripts/run.sh --help
#
# It runs from any folder; relative --tour and --shots paths are taken from the folder it is run in.
#
# The app keeps one home folder (login, defaults, option cache) in <build folder>/home between runs, so
# the sample account stays logged in after its first login. --fresh (in any place among the options) empties
# that home first (and drops its secrets from the desktop keyring), so the app starts as on a new phone.
# --help prints this script's usage and the app's options (app/help.inc, the text of pockabell --help),
# without setting up or building anything.
#
# Variables:
#   PB_RUN_BUILD      the build folder (default: build); the home is its "home" folder
#   PB_LOOPBACK_PORT  the loopback server's port (default: 18080); the script stops when another program
#                     listens there
#   PB_HOME           a home folder of your own instead (--fresh does not empty it)
# Other PB_ settings are passed on to the app (pockabell --help lists them).
set -euo pipefail
# The caller's folder, for relative paths among the options; the script itself works from the source folder.
caller=$PWD
script="$(cd "$(dirname "$0")" && pwd)/$(basename "$0")"
cd "$(dirname "$script")/.."

# --help: the comment above, then the app's own options.
help() {
  sed -n '2,/^[^#]/{/^#/s/^# \{0,1\}//p}' "$script"
  echo
  echo "The app's options, passed on as they are (pockabell --help):"
  echo
  sed -e '1s/^R"help(//' -e '/^)help"$/d' app/help.inc
}

# --fresh and --help may stand anywhere; the values of the app's options are passed on untouched, but for
# relative --tour and --shots paths, which are made absolute from the caller's folder.
fresh=0
app_options=()
while (($#)); do
  case $1 in
    --fresh) fresh=1 ;;
    --help | -h) help; exit 0 ;;
    --device | --tour | --shots)
      app_options+=("$1")
      if (($# > 1)); then
        value=$2
        if [ "$1" != --device ] && [ -n "$value" ] && [ "${value#/}" = "$value" ]; then
          value="$caller/$value"
        fi
        app_options+=("$value")
        shift
      fi
      ;;
    *) app_options+=("$1") ;;
  esac
  shift
done
if [ "$fresh" = 1 ] && [ -n "${PB_HOME:-}" ]; then
  echo "run: --fresh empties only the script's own home; PB_HOME is set to $PB_HOME" >&2
  exit 2
fi

port=${PB_LOOPBACK_PORT:-18080}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
port_free() {
  if listening; then
    echo "run: port $port is taken by another program; set PB_LOOPBACK_PORT to a free port" >&2
    exit 1
  fi
}
port_free

scripts/setup.sh
build=${PB_RUN_BUILD:-build}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPB_TESTS=OFF -DPB_BENCH=OFF >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target pockabell loopback_server

port_free   # again: the build took a while
"$build/loopback_server" --port "$port" --replies tools/sample-replies &
server=$!
trap 'kill $server 2>/dev/null || true' EXIT
for _ in $(seq 100); do
  listening && break
  kill -0 "$server" 2>/dev/null || break
  sleep 0.1
done
if ! kill -0 "$server" 2>/dev/null || ! listening; then
  echo "run: the loopback server did not start on port $port" >&2
  exit 1
fi

# Alipay orders are signed with a throwaway key pair made for this run only; no key is ever stored.
keys=$(mktemp -d /tmp/pockabell-keys.XXXXXX)
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -outform DER -out "$keys/private.der" 2>/dev/null
export PB_ALIPAY_RSA_PRIVATE_KEY=$(base64 -w0 <"$keys/private.der")
export PB_ALIPAY_RSA_PUBLIC_KEY=$(openssl pkey -inform DER -in "$keys/private.der" -pubout -outform DER | base64 -w0)
rm -rf "$keys"

if [ -n "${PB_HOME:-}" ]; then
  home=$PB_HOME
else
  home="$(cd "$build" && pwd)/home"
  if [ "$fresh" = 1 ]; then
    rm -rf "$home"
    if command -v secret-tool >/dev/null && [ -n "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
      timeout 5 secret-tool clear xdg:schema pockabell home "$home" 2>/dev/null || true
    fi
  fi
  mkdir -p -m 700 "$home"
fi
PB_API_BASE_URL="http://127.0.0.1:$port" \
PB_WEB_BASE_URL="http://127.0.0.1:$port" \
PB_MERCHANT_WEB_BASE_URL="http://127.0.0.1:$port" \
PB_STAND_IN_UNIONPAY_RESULT= \
PB_STAND_IN_UNIONPAY_PAGE="http://127.0.0.1:$port/unionpay/front.html" \
PB_HOME="$home" \
  "$build/pockabell" "${app_options[@]}"
