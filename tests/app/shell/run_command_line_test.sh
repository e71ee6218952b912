#!/usr/bin/env bash
# The program's command line as a file manager and a user give it, against the gateway simulator
# under Xvfb. File names are bytes: a configuration file whose name is not UTF-8 opens as a
# document (its tab names it with the byte written out), a missing one is told in a box naming it,
# and the arguments after such a name keep their places (the file after --settings NAME is a
# document, never the settings file, which is left byte for byte as it was). An option without
# its value, with an empty one or with a baud rate the program does not offer is refused before
# anything is written: no settings file, no traffic log.
#   run_command_line_test.sh PROGRAM SIMULATOR RECORDING
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3
work=$(mktemp -d)
socat_pid="" simulator_pid=""
finish() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null
  # socat may put off its exit on SIGTERM for good (one that comes while it sets up).
  [ -n "$socat_pid" ] && kill -KILL "$socat_pid" 2>/dev/null
  stop_virtual_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAILED: $*"; cat "$work/err" 2>/dev/null; exit 1; }

command -v socat >/dev/null || { echo "socat missing"; exit 77; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$HOME"
settings="$XDG_CONFIG_HOME/Quorvelin/settings.json"

# A gateway configuration as the program writes it (length prefix, then the JSON text), under a
# name with a Latin-1 byte, and under a plain name.
e9=$'\xe9' ff=$'\xff'
python3 -c 'import sys
text = b"{\"type\": \"selected_data\", \"base_model_id\": \"1\", \"translate_type\": \"2\", \"serial_baud_rate\": \" 9600\", \"p_code\": \" Permanently enabled\", \"controls_selected_data\": \"\"}"
for name in sys.argv[1:]:
    open(name, "wb").write(bytes([len(text)]) + text)' "$work/boat$e9.quoc" "$work/boat.quoc"
cp "$work/boat.quoc" "$work/boat.original"

# Refused before anything is written: the program ends at once with status 2, saying why, before
# it needs a display.
refused() {
  local why=$1; shift
  env -u DISPLAY timeout 60 "$program" "$@" >"$work/out" 2>"$work/err"
  local status=$?
  [ $status -ne 124 ] || fail "$*: the program did not end"
  [ $status -eq 2 ] || fail "$*: ended with $status"
  grep -qF -- "$why" "$work/err" || fail "$*: not told '$why'"
  grep -q '^usage: ' "$work/err" || fail "$*: no usage"
  [ ! -e "$XDG_CONFIG_HOME" ] || fail "$*: the settings folder was made: $(ls -R "$XDG_CONFIG_HOME")"
  [ -z "$(ls -A "$HOME")" ] || fail "$*: written in the home folder: $(ls -A "$HOME")"
  cmp -s "$work/boat.quoc" "$work/boat.original" || fail "$*: boat.quoc was changed"
}
refused "--settings needs a value" "$work/boat.quoc" --settings
refused "--settings needs a value" --settings "" "$work/boat.quoc"
refused "--settings needs a value" --settings --port /dev/null "$work/boat.quoc"
refused "--port needs a value" --port
refused "--baud '12345' is none of the baud rates the program offers (4800, 9600" --baud 12345 "$work/boat.quoc"
refused "--baud 'fast' is none" --baud fast
refused "--baud '+9600' is none" --baud +9600
refused "--screenshot needs a value" "$work/boat.quoc" --screenshot
refused "'--quiet' is no option of the program" --quiet
refused "'-\\x1B[2J' is no option of the program" $'-\e[2J'

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!
start_virtual_display || fail "the virtual X server did not start"

# The readable file opens, the missing one after it is told, each by its own name.
timeout 150 "$program" --port "$work/program" --screenshot "$work/shot.png" \
  "$work/boat$e9.quoc" "$work/gone$e9.quoc" >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || fail "the program ended with $status"
grep -q "Command line argument" "$work/err" && fail "an argument was dropped"
grep -qF "Open document: '$work/gone\\xE9.quoc' could not be opened" "$work/err" || fail "the missing file was not told"
# (It gives no table rows: the page's own values are told, and the tab counts as changed.)
grep -q "^Open document: .*boat" "$work/err" && fail "the readable file was refused"
grep -qF "save changes to boat\xE9 (Offline)?" "$work/err" || fail "the tab's name was not written out"
grep -q "configuration documents open: 1" "$work/out" || fail "the readable file is not open: $(cat "$work/out")"
cp "$work/shot.png" "$(dirname "$program")/quorvelin-toolkit-command-line.png"

# The settings file named with a byte that is not UTF-8 is the settings file; the file after it
# is a document, left as it was.
rm -f "$settings"
timeout 150 "$program" --port "$work/program" --screenshot "$work/shot.png" \
  --settings "$work/settings$ff.json" "$work/boat.quoc" >"$work/out" 2>"$work/err"
status=$?
[ $status -eq 0 ] || fail "the program ended with $status (--settings)"
grep -q '^Settings: ' "$work/err" && fail "the settings were refused"
cmp -s "$work/boat.quoc" "$work/boat.original" || fail "boat.quoc was written over"
ls "$work" | grep -q 'unreadable' && fail "a file was put aside: $(ls "$work")"
grep -q '"perspective"' "$work/settings$ff.json" || fail "the settings were not saved in the file named"
grep -q "configuration documents open: 1" "$work/out" || fail "boat.quoc is not open: $(cat "$work/out")"
[ ! -e "$settings" ] || fail "the default settings file was written"
echo "command line test passed"
