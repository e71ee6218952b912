#!/bin/bash
# own_display.sh [--window-manager] [--screen WIDTHxHEIGHT] PROGRAM [ARGS...]: runs a window test
# program on a virtual X server of its own, 1280x800 unless --screen gives another size.
#
# Test programs that run side by side on one X server take the keyboard focus from each other:
# a window of another program that maps takes it, and a cell editor or a text control that loses
# it ends its edit in the middle of a test. Xvfb picks a free display itself (-displayfd), so
# servers started at the same moment never race for a number.
#
# With --window-manager a small window manager (openbox, with the settings beside this script)
# runs on the server before the program starts. Without one, no window is given the keyboard when
# it maps and none gets it back when a dialog of the toolkit's own (file chooser, message box)
# closes; tests of what the keyboard alone does need one, as a desktop has.
set -u

manager=""
screen=1280x800
while true; do
  case "${1:-}" in
  --window-manager)
    manager=openbox
    shift
    ;;
  --screen)
    screen=$2
    shift 2
    ;;
  *) break ;;
  esac
done

# -noreset: a server resets when its last client leaves, dropping a connection being opened
# meanwhile; the window manager's, opened slowly on a loaded machine while the readiness check
# below comes and goes, was dropped so ("Failed to open the display").
# -r: a key the tests send is a press and a release, each an event of its own; on a loaded
# machine the release may come later than the server's repeat delay, and the server typed the
# key again and again ("/tmmmmmmmmmmp/..." in a file chooser, which then never closed).
coproc XVFB { exec Xvfb -displayfd 1 -screen 0 "${screen}x24" -nolisten tcp -noreset -r 2>/dev/null; }
server=$XVFB_PID
managerPid=""
trap '[ -n "$managerPid" ] && kill "$managerPid" 2>/dev/null; kill "$server" 2>/dev/null; wait "$server" 2>/dev/null' EXIT

if ! read -r -t 60 -u "${XVFB[0]}" number; then
  echo "own_display: the virtual X server did not start" >&2
  exit 1
fi
export DISPLAY=":$number"

if [ -n "$manager" ]; then
  if ! command -v "$manager" >/dev/null || ! command -v xprop >/dev/null; then
    echo "own_display: $manager and xprop are needed (tools/packages.txt)" >&2
    exit 1
  fi
  here=$(cd "$(dirname "$0")" && pwd)
  managerLog=$(mktemp)
  "$manager" --sm-disable --config-file "$here/openbox-rc.xml" >"$managerLog" 2>&1 &
  managerPid=$!
  # It is ready once it names itself on the root window. On a machine loaded with other tests
  # that takes a while: the wait is bounded by time, not by a count of tries, and ends early
  # only when the manager has ended.
  ready=""
  deadline=$((SECONDS + 90))
  while [ "$SECONDS" -lt "$deadline" ]; do
    if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id"; then
      ready=1
      break
    fi
    kill -0 "$managerPid" 2>/dev/null || break
    sleep 0.05
  done
  if [ -z "$ready" ]; then
    echo "own_display: the window manager did not start:" >&2
    cat "$managerLog" >&2
    rm -f "$managerLog"
    exit 1
  fi
  rm -f "$managerLog"
fi
"$@"
