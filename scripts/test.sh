#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test with CTest (headless).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD:-$here/build}
bash "$here/scripts/setup.sh"
export QT_QPA_PLATFORM=offscreen
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
