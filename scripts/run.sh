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
for _ in $(seq 100); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.1
done

# Alipay orders are signed with a throwaway key pair made for this run only; no key is ever stored.
keys=$(mktemp -d /tmp/pockabell-keys.XXXXXX)
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -outform DER -out "$keys/private.der" 2>/dev/null
export PB_ALIPAY_RSA_PRIVATE_KEY=$(base64 -w0 <"$keys/private.der")
export PB_ALIPAY_RSA_PUBLIC_KEY=$(openssl pkey -inform DER -in "$keys/private.der" -pubout -outform DER | base64 -w0)
rm -rf "$keys"

home=${PB_HOME:-$(mktemp -d /tmp/pockabell-home.XXXXXX)}
PB_API_BASE_URL="http://127.0.0.1:$port" \
PB_WEB_BASE_URL="http://127.0.0.1:$port" \
PB_MERCHANT_WEB_BASE_URL="http://127.0.0.1:$port" \
PB_STAND_IN_UNIONPAY_RESULT= \
PB_STAND_IN_UNIONPAY_PAGE="http://127.0.0.1:$port/unionpay/front.html" \
PB_HOME="$home" \
  "$build/pockabell" "$@"
