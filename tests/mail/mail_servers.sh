#!/usr/bin/env bash
# Real mail servers for the tests, on 127.0.0.1 only: Postfix takes SMTP (STARTTLS offered on one
# port, implicit TLS on another, AUTH through Dovecot) and hands mail for the test domain to
# Dovecot over LMTP; Dovecot serves POP3 and POP3S from Maildirs. A user's address may carry an
# extension (reader1+7@...), so one mailbox takes mail for many addresses. Installs nothing.
#
#   mail_servers.sh start ENV_FILE   picks free ports, writes configs under a new temporary folder,
#                                    starts both servers, waits until they answer, writes ENV_FILE
#   mail_servers.sh stop ENV_FILE    stops the servers named in ENV_FILE and removes the folder
#
# ENV_FILE holds shell-style lines: ZANTO_MAIL_HOST, _SMTP_PORT, _SMTPS_PORT, _SMTP_IDLE_PORT
# (SMTP that drops a client idle for 2 s), _POP3_PORT,
# _POP3S_PORT, _CA (the test certificate), _DOMAIN, _USER, _PASSWORD, _BENCH_USER, _ROOT, _DOVECOT_CONF.
set -euo pipefail

# The interpreter the build found (the CTest fixture passes it); python3 from PATH when run by hand.
python=${ZANTO_PYTHON:-python3}
command=${1:-}
env_file=${2:-}
[ -n "$command" ] && [ -n "$env_file" ] || { echo "usage: $0 start|stop ENV_FILE" >&2; exit 2; }

domain=zanto.test
password=Zanto-Test-Pass-1

fail() {
  echo "mail_servers: $*" >&2
  if [ -n "${cleanup_on_fail:-}" ]; then
    tail -n 20 "$root"/*.log "$root"/*.out >&2 2>/dev/null || true
    stop_from "$env_file"
  fi
  exit 1
}

free_ports() { # prints n free TCP ports on 127.0.0.1
  "$python" - "$1" <<'EOF'
import socket, sys
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    held.append(s)
print(" ".join(str(s.getsockname()[1]) for s in held))
EOF
}

write_certificate() {
  openssl req -x509 -newkey rsa:2048 -nodes -days 3 -subj "/CN=localhost" \
    -addext "subjectAltName=DNS:localhost,IP:127.0.0.1" \
    -keyout "$root/key.pem" -out "$root/cert.pem" >/dev/null 2>&1 || fail "openssl could not make a certificate"
  chmod 644 "$root/cert.pem"
  chmod 600 "$root/key.pem"
}

write_dovecot_config() {
  mkdir -p "$root/dovecot/run" "$root/dovecot/state" "$root/mail"
  chown mail:mail "$root/mail"
  {
    for user in tester bench reader1 reader2; do echo "$user:{PLAIN}$password::::::"; done
  } > "$root/dovecot/users"
  chmod 644 "$root/dovecot/users"
  cat > "$root/dovecot/dovecot.conf" <<EOF
protocols = pop3 lmtp
listen = 127.0.0.1
base_dir = $root/dovecot/run
state_dir = $root/dovecot/state
instance_name = zanto-test-$pop3_port
log_path = $root/dovecot.log
ssl = yes
ssl_cert = <$root/cert.pem
ssl_key = <$root/key.pem
disable_plaintext_auth = no
auth_mechanisms = plain login
auth_failure_delay = 0
auth_username_format = %Ln
recipient_delimiter = +
first_valid_uid = 1
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
passdb {
  driver = passwd-file
  args = scheme=PLAIN username_format=%n $root/dovecot/users
}
userdb {
  driver = static
  args = uid=mail gid=mail home=$root/mail/%n
}
service pop3-login {
  inet_listener pop3 {
    address = 127.0.0.1
    port = $pop3_port
  }
  inet_listener pop3s {
    address = 127.0.0.1
    port = $pop3s_port
    ssl = yes
  }
}
service lmtp {
  inet_listener lmtp {
    address = 127.0.0.1
    port = $lmtp_port
  }
}
service auth {
  inet_listener auth {
    address = 127.0.0.1
    port = $auth_port
  }
}
service anvil {
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
service imap-login {
  inet_listener imap {
    port = 0
  }
  inet_listener imaps {
    port = 0
  }
}
EOF
}

write_postfix_config() {
  local dir=$root/postfix
  mkdir -p "$dir/queue" "$dir/data"
  chown postfix "$dir/data"
  cat > "$dir/main.cf" <<EOF
compatibility_level = 3.6
queue_directory = $dir/queue
data_directory = $dir/data
maillog_file = $root/postfix.log
maillog_file_prefixes = $root
mail_owner = postfix
setgid_group = postdrop
inet_interfaces = 127.0.0.1
inet_protocols = ipv4
myhostname = mail.$domain
mydomain = $domain
mydestination =
local_recipient_maps =
alias_maps =
alias_database =
virtual_mailbox_domains = $domain
virtual_mailbox_maps = inline:{ {tester@$domain=ok}, {bench@$domain=ok}, {reader1@$domain=ok}, {reader2@$domain=ok} }
recipient_delimiter = +
virtual_transport = lmtp:inet:127.0.0.1:$lmtp_port
default_transport = error:mail leaves no test server
relay_transport = error:mail leaves no test server
smtpd_relay_restrictions = permit_sasl_authenticated, reject
smtpd_recipient_restrictions = permit_sasl_authenticated, reject
smtpd_sasl_auth_enable = yes
smtpd_sasl_type = dovecot
smtpd_sasl_path = inet:127.0.0.1:$auth_port
smtpd_tls_cert_file = $root/cert.pem
smtpd_tls_key_file = $root/key.pem
smtpd_tls_security_level = may
smtputf8_enable = no
message_size_limit = 104857600
mailbox_size_limit = 0
biff = no
append_dot_mydomain = no
EOF
  cat > "$dir/master.cf" <<EOF
127.0.0.1:$smtp_port inet n - n - - smtpd
127.0.0.1:$smtps_port inet n - n - - smtpd -o smtpd_tls_wrappermode=yes
127.0.0.1:$smtp_idle_port inet n - n - - smtpd -o smtpd_timeout=2s
pickup    unix  n - n 60 1 pickup
cleanup   unix  n - n - 0 cleanup
qmgr      unix  n - n 300 1 qmgr
tlsmgr    unix  - - n 1000? 1 tlsmgr
rewrite   unix  - - n - - trivial-rewrite
bounce    unix  - - n - 0 bounce
defer     unix  - - n - 0 bounce
trace     unix  - - n - 0 bounce
verify    unix  - - n - 1 verify
flush     unix  n - n 1000? 0 flush
proxymap  unix  - - n - - proxymap
smtp      unix  - - n - - smtp
relay     unix  - - n - - smtp
showq     unix  n - n - - showq
error     unix  - - n - - error
retry     unix  - - n - - error
discard   unix  - - n - - discard
lmtp      unix  - - n - - lmtp
anvil     unix  - - n - 1 anvil
scache    unix  - - n - 1 scache
postlog   unix-dgram n - n - 1 postlogd
EOF
  # Postfix naps when its configuration is younger than a second.
  touch -d '-1 minute' "$dir/main.cf" "$dir/master.cf"
}

wait_until() { # wait_until DESCRIPTION COMMAND...: up to 60 s, however long each try takes
  local deadline=$((SECONDS + 60))
  until "${@:2}" >/dev/null 2>&1; do
    [ "$SECONDS" -lt "$deadline" ] || fail "$1 did not come up within 60 s"
    sleep 0.1
  done
}

pop3_greets() { "$python" -c "import socket,sys; s=socket.create_connection(('127.0.0.1',$pop3_port),2); sys.exit(0 if s.recv(100).startswith(b'+OK') else 1)"; }
smtp_offers_auth() {
  "$python" - "$smtp_port" <<'EOF'
import smtplib, sys
s = smtplib.SMTP("127.0.0.1", int(sys.argv[1]), timeout=2)
s.ehlo()
ok = "LOGIN" in s.esmtp_features.get("auth", "").upper()
s.quit()
sys.exit(0 if ok else 1)
EOF
}

# Where the servers' folder goes: $TMPDIR when the servers' own users can reach a folder in it.
server_temp() {
  local folder=${TMPDIR:-/tmp} path
  folder=${folder%/}
  path=$folder
  while [ -n "$path" ]; do
    if [ ! -d "$path" ] || [ "$(( 0$(stat -c %a "$path") & 01 ))" = 0 ]; then
      echo "mail_servers: the servers' users cannot enter $path, using /tmp" >&2
      echo /tmp
      return
    fi
    path=${path%/*}
  done
  echo "${folder:-/}"
}

start() {
  [ "$(id -u)" = 0 ] || fail "the test mail servers need root (Postfix and Dovecot switch users)"
  command -v postfix >/dev/null && command -v dovecot >/dev/null || fail "postfix and dovecot are not installed (scripts/setup.sh)"
  [ -e "$env_file" ] && stop_from "$env_file" || true
  root=$(mktemp -d "$(server_temp)/zanto-mail-servers.XXXXXX")
  chmod 755 "$root"
  read -r smtp_port smtps_port pop3_port pop3s_port lmtp_port auth_port smtp_idle_port < <(free_ports 7)
  write_certificate
  write_dovecot_config
  write_postfix_config
  cat > "$env_file" <<EOF
ZANTO_MAIL_ROOT=$root
ZANTO_MAIL_HOST=localhost
ZANTO_MAIL_SMTP_PORT=$smtp_port
ZANTO_MAIL_SMTPS_PORT=$smtps_port
ZANTO_MAIL_SMTP_IDLE_PORT=$smtp_idle_port
ZANTO_MAIL_POP3_PORT=$pop3_port
ZANTO_MAIL_POP3S_PORT=$pop3s_port
ZANTO_MAIL_CA=$root/cert.pem
ZANTO_MAIL_DOMAIN=$domain
ZANTO_MAIL_USER=tester
ZANTO_MAIL_BENCH_USER=bench
ZANTO_MAIL_PASSWORD=$password
ZANTO_MAIL_DOVECOT_CONF=$root/dovecot/dovecot.conf
ZANTO_MAIL_POSTFIX_DIR=$root/postfix
EOF
  cleanup_on_fail=1
  trap 'fail "a start-up step failed"' ERR
  dovecot -c "$root/dovecot/dovecot.conf" </dev/null >"$root/dovecot.out" 2>&1 || fail "dovecot did not start: $(cat "$root/dovecot.out")"
  postfix -c "$root/postfix" start </dev/null >"$root/postfix.out" 2>&1 || fail "postfix did not start: $(cat "$root/postfix.out")"
  wait_until "POP3" pop3_greets
  wait_until "SMTP" smtp_offers_auth
  trap - ERR
  cleanup_on_fail=
  echo "mail servers up: SMTP $smtp_port, SMTPS $smtps_port, POP3 $pop3_port, POP3S $pop3s_port (folder $root)"
}

stop_from() {
  local file=$1 ZANTO_MAIL_ROOT=""
  # shellcheck disable=SC1090
  . "$file"
  if [ -n "$ZANTO_MAIL_ROOT" ] && [ -d "$ZANTO_MAIL_ROOT" ]; then
    postfix -c "$ZANTO_MAIL_ROOT/postfix" stop </dev/null >/dev/null 2>&1 || true
    doveadm -c "$ZANTO_MAIL_ROOT/dovecot/dovecot.conf" stop </dev/null >/dev/null 2>&1 || true
    local pid_file=$ZANTO_MAIL_ROOT/postfix/queue/pid/master.pid i
    for i in $(seq 50); do
      [ -e "$pid_file" ] && kill -0 "$(tr -d ' ' < "$pid_file")" 2>/dev/null || break
      sleep 0.1
    done
    rm -rf "$ZANTO_MAIL_ROOT"
  fi
  rm -f "$file"
}

case $command in
  start) start ;;
  stop) [ -e "$env_file" ] && stop_from "$env_file"; echo "mail servers stopped" ;;
  *) fail "unknown command $command" ;;
esac
