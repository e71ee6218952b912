#!/usr/bin/env bash
# The program started with configuration files on its command line, against the gateway
# simulator under Xvfb: a file it can read opens as a document; a missing one, files that are no
# configuration (nested 100,000 deep, damaged, a base model of "-1"), a folder and 20,000 more
# missing ones are told together in one box (on standard error in this unattended run) that
# lists the first few and counts the rest, and the program runs on to its picture and ends with
# status 0. An engine monitor configuration opens while the gauge folder holds a gauge file of
# 4 GiB, which is not read, and one nested 65,000 deep behind a first byte 0xEF (which the JSON
# reader takes for a byte order mark and steps over with the two bytes after it), which is not
# read either. Then the box itself, on the screen of a run with nobody to close it.
#   run_open_file_test.sh PROGRAM SIMULATOR RECORDING
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3
# The program starts in a folder of the test's own.
program=$(readlink -f "$program")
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
mkdir "$work/folder.quoc"
# Missing files named as a shell names those of the folder the program starts in.
mkdir "$work/here"
many=()
for i in $(seq 20000); do many+=("g$i.quoc"); done

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!

start_virtual_display || fail "the virtual X server did not start"
(cd "$work/here" && exec "$program" --port "$work/program" --screenshot "$work/shot.png" \
  "$work/Bridge.quoc" "$work/missing.quoc" "$work/deep.quoc" "$work/damaged.quoc" "$work/minus.quoc" \
  "$work/folder.quoc" "$work/Engine.quoc" "${many[@]}" >"$work/out" 2>"$work/err") &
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
head -c 4000 "$work/err"
[ $status -eq 0 ] || fail "the program ended with $status"
[ -s "$work/shot.png" ] || fail "no screenshot"
# (The two files that open tell what they do not give in boxes of their own.)
boxes=$(grep -c "^Open document: '\|^Open document: [0-9]* files were not opened:$" "$work/err")
[ "$boxes" -eq 1 ] || fail "$boxes boxes told what was not opened, $(stat -c %s "$work/err") bytes on standard error"
grep -qx "Open document: 20005 files were not opened:" "$work/err" || fail "the box does not count the files"
grep -qx "'$work/missing.quoc' could not be opened: it is missing or may not be read." "$work/err" \
  || fail "the missing file was not told"
for told in "deep.quoc' is not a configuration file: it nests deeper than any configuration." \
    "damaged.quoc' is not a configuration file: it is damaged (line 1: expected value)." \
    "minus.quoc' is not a configuration file: its base model \"-1\" is not a whole number from 0 to 65535." \
    "folder.quoc' is not a file."; do
  grep -qxF "'$work/$told" "$work/err" || fail "not told: $told"
done
grep -qx "'g3.quoc' could not be opened: it is missing or may not be read." "$work/err" || fail "g3.quoc was not listed"
grep -q "g4.quoc" "$work/err" && fail "the box lists more than its first few"
grep -qx "(and 19997 more)" "$work/err" || fail "the rest was not counted"
[ "$(stat -c %s "$work/err")" -lt 65536 ] || fail "$(stat -c %s "$work/err") bytes on standard error"
! grep -q "Bridge.quoc\|Engine.quoc" "$work/err" || fail "a readable file was refused"
grep -q "configuration documents open: 2" "$work/out" || fail "the readable files are not open: $(cat "$work/out")"
[ "$peak" -lt 1000000 ] || fail "the program grew to $peak kB"

# The box on the screen: a run with nobody to close it shows one (the files open before the
# window shows), and is ended once it has been pictured.
(cd "$work/here" && exec "$program" "$work/missing.quoc" "$work/folder.quoc" "${many[@]}" \
  >"$work/out" 2>"$work/err") &
program_pid=$!
box=""
for _ in $(seq 600); do
  box=$(xwininfo -root -tree 2>/dev/null | grep -c '"Open document"')
  [ "$box" -ge 1 ] && break
  sleep 0.1
done
[ "$box" -eq 1 ] || fail "the run with nobody to close its boxes showed ${box:-no} box"
sleep 1
import -window root "$work/box.png" || fail "the screen could not be pictured"
cp "$work/box.png" "$(dirname "$program")/quorvelin-toolkit-open-files-box.png"
kill "$program_pid"
wait "$program_pid" 2>/dev/null
program_pid=""
echo "passed (peak $peak kB)"
