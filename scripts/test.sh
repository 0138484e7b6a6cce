#!/usr/bin/env bash
# Installs what is missing for the program and the tests, builds, checks the layout of the C++
# files against .clang-format, fuzzes every parser for a while and runs the tests without windows
# in a second build tree with AddressSanitizer and UndefinedBehaviorSanitizer (FUZZ_SECONDS per
# fuzzer, default 15; ZANTO_SKIP_FUZZ=1 skips that tree), and runs every test with CTest (headless).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD:-$here/build}
bash "$here/scripts/setup.sh" tests
bash "$here/scripts/check_format.sh"
[ "${ZANTO_SKIP_FUZZ:-}" = 1 ] || bash "$here/scripts/fuzz.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
