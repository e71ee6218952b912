#!/usr/bin/env bash
# The program started with configuration files on its command line, against the gateway
# simulator under Xvfb: a file it can read opens as a document; a missing one, and files that are
# no configuration (nested 100,000 deep, damaged, a base model of "-1") are told in a box each
# (on standard error in this unattended run), and the program runs on to its picture and ends
# with status 0. An engine monitor configuration opens while the gauge folder holds a gauge file
# of 4 GiB, which is not read, and one nested 65,000 deep behind a first byte 0xEF (which the
# JSON reader takes for a byte order mark and steps over with the two bytes after it), which is
# not read either.
#   run_open_file_test.sh PROGRAM SIMULATOR RECORDING
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3
work=$(mktemp -d)
socat_pid="" simulator_pid="" program_pid=""
finish() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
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

# Configuration files as the program writes them: the length prefix, then the JSON text.
quoc() {
  python3 -c 'import struct, sys
text = sys.argv[2].encode("latin-1")
n = len(text)
prefix = bytes([n]) if n < 0xFF else b"\xff" + (struct.pack("<H", n) if n < 0xFFFE else b"\xff\xff" + struct.pack("<I", n))
open(sys.argv[1], "wb").write(prefix + text)' "$1" "$2"
}
quoc "$work/Bridge.quoc" '{"type": "selected_data", "base_model_id": "1", "translate_type": "2", "serial_baud_rate": " 9600", "p_code": " Permanently enabled", "controls_selected_data": ""}'
quoc "$work/Engine.quoc" '{"type": "selected_data", "base_model_id": "3", "translate_type": "9", "controls_selected_data": ""}'
quoc "$work/deep.quoc" "$(head -c 100000 /dev/zero | tr '\0' '[')"
quoc "$work/damaged.quoc" '{"type": "selected_data", "base_model_id": '
quoc "$work/minus.quoc" '{"type": "selected_data", "base_model_id": "-1", "translate_type": "2", "controls_selected_data": ""}'
gauges="$HOME/.local/share/Quorvelin/Shared/custom/gauges"
mkdir -p "$gauges"
truncate -s 4G "$gauges/Huge.quoj"
{ printf '\357"x'; head -c 65000 /dev/zero | tr '\0' '['; } >"$gauges/Deep.quoj"

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!

start_virtual_display || fail "the virtual X server did not start"
"$program" --port "$work/program" --screenshot "$work/shot.png" \
  "$work/Bridge.quoc" "$work/missing.quoc" "$work/deep.quoc" "$work/damaged.quoc" "$work/minus.quoc" \
  "$work/Engine.quoc" >"$work/out" 2>"$work/err" &
program_pid=$!
# The program's peak memory so far, until it ends.
peak=0
while kill -0 "$program_pid" 2>/dev/null; do
  hwm=$(awk '/^VmHWM/ {print $2}' "/proc/$program_pid/status" 2>/dev/null)
  [ -n "$hwm" ] && peak=$hwm
  sleep 0.2
done
wait "$program_pid"
status=$?
program_pid=""
cat "$work/err"
[ $status -eq 0 ] || fail "the program ended with $status"
[ -s "$work/shot.png" ] || fail "no screenshot"
grep -q "^Open document: '$work/missing.quoc' could not be opened" "$work/err" \
  || fail "the missing file was not told"
for told in "deep.quoc' is not a configuration file: it nests deeper than any configuration." \
    "damaged.quoc' is not a configuration file: it is damaged (line 1: expected value)." \
    "minus.quoc' is not a configuration file: its base model \"-1\" is not a whole number from 0 to 65535."; do
  grep -qF "Open document: '$work/$told" "$work/err" || fail "not told: $told"
done
! grep -q "Bridge.quoc\|Engine.quoc" "$work/err" || fail "a readable file was refused"
grep -q "configuration documents open: 2" "$work/out" || fail "the readable files are not open: $(cat "$work/out")"
[ "$peak" -lt 1000000 ] || fail "the program grew to $peak kB"
echo "passed (peak $peak kB)"
