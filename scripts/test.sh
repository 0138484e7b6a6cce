#!/usr/bin/env bash
# Installs what is missing for the program and the tests, builds, checks the layout of the C++
# files against .clang-format, fuzzes every parser for a while and runs the tests without windows
# in a second build tree with AddressSanitizer and UndefinedBehaviorSanitizer (FUZZ_SECONDS per
# fuzzer, default 15; ZANTO_SKIP_FUZZ=1 skips that tree), and runs every test with CTest (headless).
# Fuzzers and tests run with TMPDIR set to a new empty folder: whatever they leave in it is listed
# and fails the run.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD:-$here/build}
bash "$here/scripts/setup.sh" tests
bash "$here/scripts/check_format.sh"
run_temp=$(mktemp -d "${TMPDIR:-/tmp}/zanto-test-run.XXXXXX")
chmod 711 "$run_temp" # the test mail servers run as users of their own and keep their folder in it
trap 'rm -rf "$run_temp"' EXIT
status=0
(
  export TMPDIR=$run_temp
  [ "${ZANTO_SKIP_FUZZ:-}" = 1 ] || bash "$here/scripts/fuzz.sh"
  export QT_QPA_PLATFORM=offscreen
  cd "$build"
  ctest --output-on-failure --parallel "$(nproc)" "$@"
) || status=$?
if [ -n "$(ls -A "$run_temp")" ]; then
  echo "the tests left this behind in their temporary folder:"
  (cd "$run_temp" && find . -mindepth 1 | head -50)
  [ "$status" != 0 ] || status=1
fi
exit "$status"
