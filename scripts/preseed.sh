#!/usr/bin/env bash
# Runs as root before apt-get installs the test mail servers: Postfix gets "No configuration",
# so that installing it sets up no mail system of the machine. Safe to run again.
set -euo pipefail
if command -v debconf-set-selections >/dev/null; then
  echo "postfix postfix/main_mailer_type select No configuration" | debconf-set-selections
  echo "postfix postfix/mailname string localhost" | debconf-set-selections
fi
