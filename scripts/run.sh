#!/usr/bin/env bash
# Installs what building and running the program need (only what is missing, with sudo when not
# root), builds the program's targets and starts it from its program directory, as the calling user.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD:-$here/build}
# The program keeps its data beside its executable: the build folder must belong to this user.
owned_by_me() { [ ! -e "$1" ] && [ -w "$(dirname "$1")" ] || { [ -O "$1" ] && [ -w "$1" ]; }; }
if [ -z "${ZANTO_BUILD:-}" ] && { ! owned_by_me "$build" || { [ -e "$build/program" ] && ! owned_by_me "$build/program"; }; }; then
  build=${XDG_DATA_HOME:-$HOME/.local/share}/zanto/build
  mkdir -p "$(dirname "$build")"
  echo "$here/build belongs to another user: building into $build"
fi
ZANTO_BUILD=$build bash "$here/scripts/setup.sh" program
exec "$build/program/zanto" "$@"
