#!/usr/bin/env bash
# Installs every Debian package the project needs (only those missing), then configures and builds.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${ZANTO_BUILD:-$here/build}

wanted=$(cat "$here"/scripts/packages/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt_opts=(-y -q -o DPkg::Lock::Timeout=600 --no-install-recommends)
  [ -x "$here/scripts/preseed.sh" ] && bash "$here/scripts/preseed.sh"
  apt-get -q -o DPkg::Lock::Timeout=600 update
  apt-get install "${apt_opts[@]}" "${missing[@]}"
fi

cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --parallel "$(nproc)"
