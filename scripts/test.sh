#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest (headless).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD:-$here/build}
bash "$here/scripts/setup.sh"
[ "${ZANTO_SKIP_FUZZ:-}" = 1 ] || bash "$here/scripts/fuzz.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
