#!/usr/bin/env bash
# Runs the scripted tours (tools/tours/*.tour, or the ones named) against the loopback server with the
# sample replies, each with a fresh home folder, and writes their pictures under build-tours/ (or
# PB_TOUR_SHOTS). Uses the build in PB_TOUR_BUILD (default build-test), which must hold pockabell and
# loopback_server. Fails when a tour fails.
#
# The tours run on one virtual X display (xvfb-run), so that web pages are drawn by the web engine; with
# PB_TOUR_HEADLESS=1, or without xvfb-run, they run without a display and web pages show their address only.
# A display that is already there (DISPLAY) is used as it is.
#
# Web addresses the app hands to the browser go to tools/record-url.sh instead; a tour's "# opened: ADDRESS"
# lines name addresses it must have handed over. After each tour everything in its home must be owner-only.
set -euo pipefail
cd "$(dirname "$0")/.."

if [ -z "${DISPLAY:-}" ] && [ "${PB_TOUR_HEADLESS:-0}" != 1 ] && [ -z "${PB_TOURS_ON_XVFB:-}" ] \
    && command -v xvfb-run >/dev/null; then
  PB_TOURS_ON_XVFB=1 exec xvfb-run -a -s "-screen 0 1280x1024x24" "$PWD/scripts/tours.sh" "$@"
fi
if [ "${PB_TOUR_HEADLESS:-0}" = 1 ]; then
  unset DISPLAY WAYLAND_DISPLAY
else
  # With a display the web engine (GTK, WebKitGTK) loads into the app; the leak checker's thread walk
  # crashes at exit in such a process, and GLib keeps allocations for the process's life. The unit tests
  # keep leak checking.
  export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}:detect_leaks=0"
fi

build=${PB_TOUR_BUILD:-build-test}
shots_root=${PB_TOUR_SHOTS:-build-tours}
tours=("$@")
if ((${#tours[@]} == 0)); then
  tours=(tools/tours/*.tour)
fi

work=$(mktemp -d /tmp/pockabell-tours.XXXXXX)
. scripts/loopback.sh
server=
cleanup() {
  stop_loopback_server
  rm -rf "$work"
}
trap cleanup EXIT

start_loopback_server "tours" "$build" "$work"

# Tours see the sample album and keep secrets in their own homes, whatever pictures and keyring the machine has;
# web addresses the app hands to the browser are only recorded (tools/record-url.sh), in each tour's own file.
export PB_PHOTO_ALBUM_FOLDER=${PB_PHOTO_ALBUM_FOLDER:-$PWD/resources/sample_photos} PB_KEYRING=${PB_KEYRING:-off}
export PB_URL_OPENER=$PWD/tools/record-url.sh

# Alipay orders are signed with a throwaway key pair made for these tours only; no key is ever stored.
keys="$work/keys"
mkdir -p "$keys"
openssl genpkey -algorithm RSA -pkeyopt rsa_keygen_bits:1024 -outform DER -out "$keys/private.der" 2>/dev/null
export PB_ALIPAY_RSA_PRIVATE_KEY=$(base64 -w0 <"$keys/private.der")

# Tours spend most of their time waiting for the app's own timers, so several run at once (PB_TOUR_JOBS,
# default 4), each with its own home folder, pictures and log; their results are told in tour order.
jobs_max=${PB_TOUR_JOBS:-4}
run_tour() {
  local tour=$1 name home seed shots
  name=$(basename "$tour" .tour)
  home="$work/home-$name"
  mkdir -p "$home"
  seed=$(sed -n 's/^# home: *//p' "$tour" | head -n 1)
  [ -n "$seed" ] && cp -r "$seed/." "$home"
  # "# env: NAME=VALUE" lines set settings for this tour only; ${BASE} is the server's address.
  local settings=()
  mapfile -t settings < <(sed -n 's/^# env: *//p' "$tour" | sed 's|\${BASE}|'"$base"'|g')
  shots="$shots_root/$name"
  rm -rf "$shots"
  # The tour's peak memory (resident set, in KB), told with its result.
  local measure=()
  [ -x /usr/bin/time ] && measure=(/usr/bin/time -f %M -o "$work/$name.rss")
  if "${measure[@]}" env PB_API_BASE_URL="$base" PB_WEB_BASE_URL="$base" PB_MERCHANT_WEB_BASE_URL="$base" PB_HOME="$home" \
      POCKABELL_URL_RECORD="$work/$name.urls" "${settings[@]}" "$build/pockabell" --tour "$tour" --shots "$shots" \
      >"$work/$name.log" 2>&1 && tour_checks "$tour" "$home" "$work/$name.urls" >>"$work/$name.log" 2>&1; then
    echo passed >"$work/$name.result"
  else
    echo failed >"$work/$name.result"
  fi
}

# After a tour: everything in its home is the owner's alone, also what the web engine made there, and each
# "# opened: ADDRESS" line of the tour names an address the app handed to the URL opener.
tour_checks() {
  local tour=$1 home=$2 urls=$3 open address
  open=$(find "$home" -perm /077 ! -type l -printf '%m %p\n')
  if [ -n "$open" ]; then
    echo "not owner-only in the home:"
    echo "$open"
    return 1
  fi
  while read -r address; do
    # The opener runs beside the app and may still be writing when the app has ended.
    for _ in $(seq 50); do
      grep -qxF "$address" "$urls" 2>/dev/null && break
      sleep 0.1
    done
    if ! grep -qxF "$address" "$urls" 2>/dev/null; then
      echo "not handed to the URL opener: $address (handed: $(cat "$urls" 2>/dev/null | tr '\n' ' '))"
      return 1
    fi
  done < <(sed -n 's/^# opened: *//p' "$tour" | sed 's|\${BASE}|'"$base"'|g')
}

. scripts/parallel.sh
run_in_parallel "$jobs_max" run_tour "${tours[@]}"

failed=0
for tour in "${tours[@]}"; do
  name=$(basename "$tour" .tour)
  if [ "$(cat "$work/$name.result" 2>/dev/null)" = passed ]; then
    echo "tour $name: passed, pictures in $shots_root/$name"
    [ -s "$work/$name.rss" ] && echo "tour $name: peak RSS $(($(tail -n 1 "$work/$name.rss") / 1024)) MB"
  else
    echo "tour $name: FAILED" >&2
    cat "$work/$name.log" >&2 || true
    failed=1
  fi
done
exit $failed
