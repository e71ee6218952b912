#!/usr/bin/env bash
# The whole program under Xvfb, started with a settings file it cannot use: it must start at
# once, tell the user once what was wrong, run with its defaults against the gateway simulator,
# take its picture and close with status 0, keeping the user's file (a file it reads in part is
# copied before it is written over). What it wrote then reads back: a second start tells
# nothing and sets nothing aside.
#   run_settings_test.sh PROGRAM SIMULATOR RECORDING CASE
# CASE: pipe, deep_nesting, truncated, oversized, folder, workspace_text, many_values (95,000
# values under the size cap), rewrite_grows (a file it reads whose rewrite, written whole,
# would have grown past what it reads), bom_quote_deep (a first byte 0xEF, which the JSON reader
# takes for a byte order mark and steps over with the two bytes after it, then a million levels of
# nesting), bom_alone (the byte 0xEF and nothing else)
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3 case=$4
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
fail() { echo "FAILED ($case): $*"; cat "$work/err" 2>/dev/null; exit 1; }

command -v socat >/dev/null || { echo "socat missing"; exit 77; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
settings="$XDG_CONFIG_HOME/Quorvelin/settings.json"
mkdir -p "$HOME" "$(dirname "$settings")"

case $case in
  pipe) mkfifo "$settings" ;;
  deep_nesting) head -c 3000000 /dev/zero | tr '\0' '[' >"$settings" ;;
  bom_quote_deep) { printf '\357"x'; head -c 1000000 /dev/zero | tr '\0' '['; } >"$settings" ;;
  bom_alone) printf '\357' >"$settings" ;;
  truncated) printf '{"app_settings": {"unlock_advanced": "true", "ebl_logging_path": "/srv/lo' >"$settings" ;;
  oversized) { printf '{"app_settings": {"ebl_logging_path": "'; head -c 8000000 /dev/zero | tr '\0' 'a'; printf '"}}'; } >"$settings" ;;
  folder) mkdir "$settings" ;;
  workspace_text) printf '{"app_settings": {"unlock_advanced": "true"}, "workspace": "x"}' >"$settings" ;;
  many_values) python3 -c 'import sys; sys.stdout.write("{\"app_settings\": {\"unlock_advanced\": \"true\"" +
      "".join(",\"%d\":\"\"" % n for n in range(95000)) + "}}")' >"$settings" ;;
  rewrite_grows) python3 -c 'import sys; sys.stdout.write("{\"app_settings\": {\"unlock_advanced\": \"true\", " +
      "\"x\": " + "[" * 60 + "0," * 12000 + "0" + "]" * 60 + "}}")' >"$settings" ;;
  *) fail "unknown case" ;;
esac
[ -f "$settings" ] && cp "$settings" "$work/original"
[ "$(stat -c %s "$work/original" 2>/dev/null || echo 0)" -le 1048576 ] ||
  case $case in oversized | deep_nesting) ;; *) fail "the file is over the size cap" ;; esac

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!

start_virtual_display || fail "the virtual X server did not start"
timeout 150 "$program" --port "$work/program" --screenshot "$work/shot.png" \
  >"$work/out" 2>"$work/err"
status=$?
[ $status -ne 124 ] || fail "the program did not end"
[ $status -eq 0 ] || fail "the program ended with $status"
[ -s "$work/shot.png" ] || fail "no screenshot"

told=$(grep -c '^Settings: ' "$work/err")
[ "$told" -eq 1 ] || fail "the user was told $told times"
grep -q 'Window layout\|Style:' "$work/err" && fail "a failed save was told again"

aside=$(ls "$XDG_CONFIG_HOME/Quorvelin/" | grep '^settings.json.unreadable-' || true)
case $case in
  pipe)
    [ -p "$settings" ] || fail "the pipe was replaced"
    grep -q 'not a file' "$work/err" || fail "the pipe was not named" ;;
  folder)
    [ -d "$settings" ] || fail "the folder was replaced"
    grep -q 'a folder' "$work/err" || fail "the folder was not named" ;;
  workspace_text | rewrite_grows)
    [ -z "$aside" ] || fail "a readable file was put aside"
    original=$(ls "$XDG_CONFIG_HOME/Quorvelin/" | grep '^settings.json.original-' || true)
    [ -n "$original" ] || fail "the file read in part was not copied before it was written over"
    cmp -s "$work/original" "$XDG_CONFIG_HOME/Quorvelin/$original" || fail "the copy differs from the user's file"
    grep -qF "$original" "$work/err" || fail "the user was not told where the copy was kept"
    grep -q '"perspective"' "$settings" || fail "the layout was not saved"
    grep -q '"unlock_advanced": "true"' "$settings" || fail "unlock_advanced was lost" ;;
  *)
    [ -n "$aside" ] || fail "the unreadable file was not kept"
    cmp -s "$work/original" "$XDG_CONFIG_HOME/Quorvelin/$aside" || fail "the kept file differs from the user's"
    grep -qF "$aside" "$work/err" || fail "the user was not told where the file was kept"
    grep -q '"perspective"' "$settings" || fail "the settings of this run were not saved" ;;
esac

# The file the program wrote reads back on the next start: nothing told, nothing set aside.
if [ -f "$settings" ]; then
  [ "$(stat -c %s "$settings")" -le 1048576 ] || fail "the program wrote $(stat -c %s "$settings") bytes"
  timeout 150 "$program" --port "$work/program" --screenshot "$work/again.png" >"$work/out2" 2>"$work/err2"
  status=$?
  [ $status -eq 0 ] || { cat "$work/err2"; fail "the second start ended with $status"; }
  ! grep -q '^Settings: ' "$work/err2" || { cat "$work/err2"; fail "the second start refused what the first wrote"; }
  [ "$(ls "$XDG_CONFIG_HOME/Quorvelin/" | grep -c '^settings.json.unreadable-')" -eq "$([ -n "$aside" ] && echo 1 || echo 0)" ] ||
    fail "the second start set a file aside"
  [ "$(ls "$XDG_CONFIG_HOME/Quorvelin/" | grep -c '^settings.json.original-')" -le 1 ] ||
    fail "the second start copied what the first wrote"
fi
echo "settings test ($case) passed"
