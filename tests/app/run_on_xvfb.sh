#!/bin/sh
# Runs a test on the X server that xvfb-run started, under a window manager that honours
# "always on top" (without one, X stacks windows only in the order they ask). The test starts
# once the window manager has taken the screen: a window mapped while it is still starting may
# be caught half managed, and on a busy machine that start takes seconds.
ready=$(mktemp -u "${TMPDIR:-/tmp}/zanto-wm-ready.XXXXXX")
openbox --sm-disable --startup "touch $ready" >/dev/null 2>&1 &
wm=$!
waited=0
while [ ! -e "$ready" ]; do
  if ! kill -0 "$wm" 2>/dev/null || [ "$waited" -ge 600 ]; then
    echo "the window manager (openbox) did not start within 60 s" >&2
    kill "$wm" 2>/dev/null
    exit 1
  fi
  sleep 0.1
  waited=$((waited + 1))
done
rm -f "$ready"
"$@"
status=$?
kill "$wm" 2>/dev/null
exit $status
