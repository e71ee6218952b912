#!/usr/bin/env bash
# The program started with configuration files on its command line, against the gateway
# simulator under Xvfb: a file it can read opens as a document, a missing one is told in a box
# (on standard error in this unattended run), and the program runs on to its picture and ends
# with status 0.
#   run_open_file_test.sh PROGRAM SIMULATOR RECORDING
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3
work=$(mktemp -d)
socat_pid="" simulator_pid=""
finish() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null
  [ -n "$socat_pid" ] && kill -KILL "$socat_pid" 2>/dev/null
  stop_virtual_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAILED: $*"; exit 1; }

command -v socat >/dev/null || { echo "socat missing"; exit 77; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$HOME"

# A gateway configuration as the program writes it: the length byte, then the JSON text.
json='{"type": "selected_data", "base_model_id": "1", "translate_type": "2", "serial_baud_rate": " 9600", "p_code": " Permanently enabled", "controls_selected_data": ""}'
printf "\\$(printf '%03o' ${#json})%s" "$json" >"$work/Bridge.quoc"

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!

start_virtual_display || fail "the virtual X server did not start"
"$program" --port "$work/program" --screenshot "$work/shot.png" \
  "$work/Bridge.quoc" "$work/missing.quoc" >"$work/out" 2>"$work/err"
status=$?
cat "$work/err"
[ $status -eq 0 ] || fail "the program ended with $status"
[ -s "$work/shot.png" ] || fail "no screenshot"
grep -q "^Open document: '$work/missing.quoc' could not be opened" "$work/err" \
  || fail "the missing file was not told"
! grep -q "Bridge.quoc" "$work/err" || fail "the readable file was refused"
echo "passed"
