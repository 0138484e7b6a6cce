#!/usr/bin/env bash
# Installs what is missing, builds, and starts the program from its program directory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
bash "$here/scripts/setup.sh"
exec "${ZANTO_BUILD:-$here/build}/program/zanto" "$@"
