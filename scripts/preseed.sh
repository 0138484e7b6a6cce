#!/usr/bin/env bash
# Runs before apt-get installs packages: the mail servers the tests need must not come up as
# system services (nothing may listen on ports 25 or 110), so Postfix gets "No configuration"
# and a policy-rc.d forbids service starts. Safe to run again.
set -euo pipefail
if command -v debconf-set-selections >/dev/null; then
  echo "postfix postfix/main_mailer_type select No configuration" | debconf-set-selections
  echo "postfix postfix/mailname string localhost" | debconf-set-selections
fi
policy=/usr/sbin/policy-rc.d
if [ ! -e "$policy" ]; then
  printf '#!/bin/sh\n# Installed by the project set-up: packages never start services.\nexit 101\n' > "$policy"
  chmod 755 "$policy"
fi
