#!/usr/bin/env bash
# Installs the Debian packages that are missing, then configures and builds.
#   setup.sh program   what building and running the program needs (scripts/packages/*.txt);
#                      builds only the program's targets
#   setup.sh tests     that and what only the tests need (scripts/packages/tests/*.txt); builds all
# Run as an ordinary user, it uses sudo for the package step only, and only when something is missing.
# The test mail servers are never enabled or started as system services, and the machine's
# service policy (/usr/sbin/policy-rc.d) is left as it was found.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
mode=${1:-program}
build=${ZANTO_BUILD:-$here/build}

lists=("$here"/scripts/packages/*.txt)
[ "$mode" = tests ] && lists+=("$here"/scripts/packages/tests/*.txt)
wanted=$(cat "${lists[@]}" | sed 's/#.*//' | tr -s ' \t' '\n' | grep -v '^$' | sort -u)
missing=()
for pkg in $wanted; do
  dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed' || missing+=("$pkg")
done

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Packages whose services the tests run themselves, never the system.
test_servers=(postfix dovecot-core)

disable_services() {
  for unit in "$@"; do
    if command -v deb-systemd-helper >/dev/null; then as_root deb-systemd-helper disable "$unit.service" || true; fi
    if command -v update-rc.d >/dev/null && [ -e "/etc/init.d/$unit" ]; then as_root update-rc.d "$unit" disable || true; fi
  done
}

if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -ne 0 ] && ! command -v sudo >/dev/null; then
    echo "These packages are missing and installing them needs root (sudo is not installed):" >&2
    echo "  ${missing[*]}" >&2
    exit 1
  fi
  new_servers=()
  for pkg in "${test_servers[@]}"; do
    [[ " ${missing[*]} " == *" $pkg "* ]] && new_servers+=("${pkg%-core}")
  done
  policy=/usr/sbin/policy-rc.d
  made_policy=
  if [ ${#new_servers[@]} -gt 0 ]; then
    as_root bash "$here/scripts/preseed.sh"
    if [ ! -e "$policy" ]; then
      # Packages start no service while they are installed; removed again below.
      printf '#!/bin/sh\n# Left by the project set-up while it installs packages; removed when it is done.\nexit 101\n' |
        as_root tee "$policy" >/dev/null
      as_root chmod 755 "$policy"
      made_policy=1
    fi
  fi
  trap '[ -n "$made_policy" ] && as_root rm -f "$policy"' EXIT
  as_root apt-get -q -o DPkg::Lock::Timeout=600 update
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q -o DPkg::Lock::Timeout=600 --no-install-recommends "${missing[@]}"
  [ ${#new_servers[@]} -gt 0 ] && disable_services "${new_servers[@]}"
  if [ -n "$made_policy" ]; then as_root rm -f "$policy"; made_policy=; fi
fi

# The tests' build turns every compiler warning into an error, so a new warning fails CI.
werror=OFF
[ "$mode" = tests ] && werror=ON
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZANTO_WERROR=$werror
if [ "$mode" = tests ]; then
  cmake --build "$build" --parallel "$(nproc)"
else
  cmake --build "$build" --parallel "$(nproc)" --target src/all
fi
