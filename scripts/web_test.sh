#!/usr/bin/env bash
# The web view with the real engine on a virtual X display (Xvfb): the WebEngine… suites of the test
# programs load pages they serve themselves on 127.0.0.1. Uses the build in PB_TEST_BUILD (default
# build-test).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${PB_TEST_BUILD:-build-test}

# GTK and the engine keep allocations for the whole process; the leak checker would count them.
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}:detect_leaks=0"
for program in platform_tests core_tests checkout_tests commodity_tests; do
  PB_WEB_TEST=1 xvfb-run -a "$build/tests/$program" --gtest_filter='WebEngine*' --gtest_color=no
done
echo "web test: passed"
