#!/bin/bash
# own_display.sh PROGRAM [ARGS...]: runs a window test program on a virtual X server of its own.
#
# Test programs that run side by side on one X server take the keyboard focus from each other:
# a window of another program that maps takes it, and a cell editor or a text control that loses
# it ends its edit in the middle of a test. Xvfb picks a free display itself (-displayfd), so
# servers started at the same moment never race for a number.
set -u

coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp 2>/dev/null; }
server=$XVFB_PID
trap 'kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT

if ! read -r -t 60 -u "${XVFB[0]}" number; then
  echo "own_display: the virtual X server did not start" >&2
  exit 1
fi
DISPLAY=":$number" "$@"
