#!/bin/sh
# Runs a test on the X server that xvfb-run started, under a window manager that honours
# "always on top" (without one, X stacks windows only in the order they ask).
openbox --sm-disable >/dev/null 2>&1 &
wm=$!
sleep 1
"$@"
status=$?
kill "$wm" 2>/dev/null
exit $status
