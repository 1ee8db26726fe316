#!/usr/bin/env bash
# The secure store and the home folder against a real keyring. On a private session bus (dbus-run-session)
# with a Secret Service (gnome-keyring, unlocked with a throwaway password), in a scratch user folder that
# stands for $HOME, it runs the keyring tests of platform_tests (tests/platform/secure_store_test.cpp), then
# the app itself against the loopback server: the first start makes the home owner-only, a login tour
# stores the login (the password in the keyring, no file), and a second start finds it and logs in again.
# The same app check runs again with a Secret Service that has no unlocked keyring to keep secrets in (it
# would ask for a password with a prompt nobody answers), and without a bus: in both the password falls back
# to the owner-only file.
# Uses the build in PB_TEST_BUILD (default build-test), which must hold platform_tests, pockabell and
# loopback_server. Leaves nothing behind.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PB_TEST_BUILD:-build-test}
repo=$PWD

work=$(mktemp -d /tmp/pockabell-keyring.XXXXXX)
. scripts/loopback.sh
server=
cleanup() {
  stop_loopback_server
  rm -rf "$work"
}
trap cleanup EXIT

start_loopback_server "keyring test" "$build" "$work"

# The returning owner logs in with the sample account's password.
cat >"$work/login.tour" <<'TOUR'
wait idle
tap 180,363
type "secret12"
tap 180,560
tap "登 录"
wait idle
TOUR

# One user's check, in the scratch user folder $2; $1 is "keyring" (a Secret Service answers), "locked" (one
# answers but keeps nothing) or "file" (no bus).
cat >"$work/user.sh" <<'USER'
set -euo pipefail
mode=$1 user=$2 build=$3 repo=$4 work=$5
fail() { echo "keyring test ($mode): $*" >&2; for log in "$user"/*.log; do echo "== $log" >&2; cat "$log" >&2; done; exit 1; }
export HOME=$user XDG_RUNTIME_DIR=$user/run
unset PB_HOME PB_KEYRING XDG_DATA_HOME XDG_CONFIG_HOME
mkdir -p -m 700 "$XDG_RUNTIME_DIR"
if [ "$mode" = keyring ]; then
  echo -n throwaway | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  PB_KEYRING_TEST=1 "$repo/$build/tests/platform_tests" --gtest_filter='KeyringTest.*' --gtest_color=no \
    >"$user/gtest.log" 2>&1 || fail "the keyring tests failed"
  grep -q '\[  PASSED  \] 2 tests' "$user/gtest.log" || fail "the keyring tests did not run"
elif [ "$mode" = file ]; then
  unset DBUS_SESSION_BUS_ADDRESS
fi
cd "$repo"
home=$HOME/.local/share/pockabell
"$build/pockabell" --headless >"$user/first.log" 2>&1 || fail "the first start did not settle"
[ "$(stat -c %a "$home")" = 700 ] || fail "the new home is not owner-only"
# The app has run before: the owner's phone number is known, nobody is logged in.
printf '{"ISFIRSTUSE": true, "USER": "13800138000"}' >"$home/Library/Preferences/defaults.json"
"$build/pockabell" --tour "$work/login.tour" --shots "$user/shots" >"$user/login.log" 2>&1 || fail "the login tour failed"
"$build/pockabell" --headless >"$user/second.log" 2>&1 || fail "the second start did not settle"
grep -q '^first screen: MyShop_1_ViewController' "$user/second.log" || fail "the second start did not find the login"
open=$(find "$home" \( -type d ! -perm 700 \) -o \( -type f ! -perm 600 \))
[ -z "$open" ] || fail "not owner-only: $open"
secret=$home/Library/Private/secure.json
if [ "$mode" = keyring ]; then
  [ ! -e "$secret" ] || fail "the password is in a file"
  [ "$(secret-tool lookup xdg:schema pockabell account PASSWORD home "$home")" = secret12 ] \
    || fail "the password is not in the keyring"
  if grep -q 'no keyring answered' "$user"/*.log; then fail "the app fell back to the file"; fi
elif [ "$mode" = locked ]; then
  grep -q '"PASSWORD"' "$secret" || fail "the password is not in the owner-only file"
  grep -q 'the keyring did not take a secret' "$user/login.log" || fail "the fallback is not logged"
else
  grep -q '"PASSWORD"' "$secret" || fail "the password is not in the owner-only file"
  [ "$(grep -c 'no keyring answered' "$user/second.log")" = 1 ] || fail "the fallback is not logged once"
fi
echo "keyring test ($mode): passed"
USER

# Web addresses go to the recording URL opener, never to a browser.
export PB_API_BASE_URL=$base PB_WEB_BASE_URL=$base PB_URL_OPENER=$repo/tools/record-url.sh
for mode in keyring locked; do
  # The bus and the keyring it starts on demand live in the scratch user folder too.
  mkdir -p -m 700 "$work/$mode-user/run"
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME -u XDG_CACHE_HOME HOME="$work/$mode-user" XDG_RUNTIME_DIR="$work/$mode-user/run" \
    dbus-run-session -- bash "$work/user.sh" $mode "$work/$mode-user" "$build" "$repo" "$work" >"$work/bus.out" 2>"$work/bus.log" \
    || { cat "$work/bus.out" "$work/bus.log" >&2; exit 1; }
  grep '^keyring test' "$work/bus.out"
done
mkdir -m 700 "$work/file-user"
bash "$work/user.sh" file "$work/file-user" "$build" "$repo" "$work"
