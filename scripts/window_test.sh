#!/usr/bin/env bash
# Opens the desktop window on a virtual X display (Xvfb), clicks into it through SDL's event queue and
# checks the window's pixels (tests/platform/sdl_window_test.cpp). Then starts the app itself on the
# display, clicks with the X server's own input (xdotool), takes its F12 screenshot and closes it, which
# must end the app with status 0; the screenshots land in the (scratch) user's pictures folder. Last, a
# --headless tour on the display must leave the web engine out. Uses the build in PB_TEST_BUILD (default
# build-test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PB_TEST_BUILD:-build-test}

# SDL's D-Bus connection (input methods) is never freed; the leak checker would count it.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}:detect_leaks=0"
PB_WINDOW_TEST=1 xvfb-run -a "$build/tests/platform_tests" --gtest_filter='SdlWindowTest.*' --gtest_color=no

work=$(mktemp -d /tmp/pockabell-window.XXXXXX)
trap 'rm -rf "$work"' EXIT
cp -r tools/sample-home/. "$work"
cat >"$work/session.sh" <<SESSION
set -euo pipefail
cd "$work"
# No server answers on port 9: the stored account's login fails and the app asks with an alert.
# Web addresses go to the recording URL opener, never to a browser.
HOME="$work" XDG_CONFIG_HOME="$work/.config" PB_KEYRING=off PB_HOME="$work" PB_API_BASE_URL=http://127.0.0.1:9 PB_WEB_BASE_URL=http://127.0.0.1:9 \
PB_URL_OPENER="$PWD/tools/record-url.sh" \
  "$PWD/$build/pockabell" >app.log 2>&1 &
app=\$!
for _ in \$(seq 100); do
  window=\$(xdotool search --name '^Pockabell\$' 2>/dev/null | head -n 1) && [ -n "\$window" ] && break
  sleep 0.1
done
for _ in \$(seq 100); do grep -q "first screen" app.log && break; sleep 0.1; done
sleep 1
xdotool key --window "\$window" F12
# The alert's OK button: the failure alert goes and the login page shows.
xdotool mousemove --window "\$window" 187 378 click 1
sleep 1
xdotool key --window "\$window" F12
sleep 0.5
kill -TERM \$app
wait \$app
SESSION
if ! xvfb-run -a bash "$work/session.sh"; then
  echo "window test: the app did not end cleanly" >&2
  cat "$work/app.log" >&2
  exit 1
fi
shots=$(grep -c '^screenshot: ' "$work/app.log" || true)
pictures=$(ls "$work"/Pictures/pockabell-*.png 2>/dev/null | wc -l)
if [ "$shots" != 2 ] || [ "$pictures" != 2 ] || ! grep -q '^first screen: RootViewController' "$work/app.log"; then
  echo "window test: expected two screenshots in the pictures folder and the login page after the click" >&2
  cat "$work/app.log" >&2
  exit 1
fi

# --headless keeps the web engine out, also in a tour on a display.
printf 'wait idle\n' >"$work/idle.tour"
if ! xvfb-run -a env HOME="$work" PB_KEYRING=off PB_HOME="$work/headless-home" PB_API_BASE_URL=http://127.0.0.1:9 \
    PB_WEB_BASE_URL=http://127.0.0.1:9 PB_URL_OPENER="$PWD/tools/record-url.sh" \
    "$build/pockabell" --headless --tour "$work/idle.tour" --shots "$work/headless-shots" >"$work/headless.log" 2>&1 \
    || ! grep -q '^--headless: web pages show their address only' "$work/headless.log"; then
  echo "window test: a headless tour on a display did not keep the web engine out" >&2
  cat "$work/headless.log" >&2
  exit 1
fi
echo "window test: passed"
