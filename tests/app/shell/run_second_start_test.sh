#!/usr/bin/env bash
# A second start of the whole program on a virtual X server while the first copy is stopped, while a local
# process of the same user floods or stalls the single-instance socket, after a lock file was
# left naming another process or with a mode the program cannot open, handing over files
# that are no configuration (one nested 100,000 deep, which ended the first copy; one whose name
# is not UTF-8, which must reach the first copy byte for byte), or handing a missing file to a
# first copy started with standard input, output and error closed (as a
# launcher may start it), which must tell it on /dev/null, not into a file of its own.
#   run_second_start_test.sh PROGRAM SIMULATOR RECORDING CASE
# CASE: stopped_first, hostile_peer, stale_lock, lock_mode, no_configuration, closed_standard
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3 case=$4
work=$(mktemp -d)
socat_pid="" simulator_pid="" first_pid="" program_pid="" peer_pid=""
finish() {
  [ -n "$program_pid" ] && kill -CONT "$program_pid" 2>/dev/null
  [ -n "$peer_pid" ] && kill "$peer_pid" 2>/dev/null
  [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null
  [ -n "$socat_pid" ] && kill "$socat_pid" 2>/dev/null
  stop_virtual_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAILED ($case): $*"; cat "$work/first.err" "$work/second.err" 2>/dev/null; exit 1; }

command -v socat >/dev/null || { echo "socat missing"; exit 77; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Quorvelin"
# With the live data view the first copy keeps its window until the data view has rows too.
printf '{"app_settings":{"enable_data_view":"true"}}\n' >"$XDG_CONFIG_HOME/Quorvelin/settings.json"
socket="$HOME/.QuorvelinToolkit-$(id -un).socket"
lock="$HOME/.QuorvelinToolkit-$(id -un).lock"

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
case $case in
  stale_lock) echo "$socat_pid" >"$lock"; echo "$socat_pid" >"$HOME/QuorvelinToolkit-$(id -un)" ;;
  lock_mode) : >"$lock"; chmod 000 "$lock" ;;
esac

# Both copies on one X server of the test's own, as on a desktop.
start_virtual_display || fail "the virtual X server did not start"
if [ "$case" = closed_standard ]; then
  "$program" --port "$work/program" --screenshot "$work/shot.png" <&- >&- 2>&- &
else
  "$program" --port "$work/program" --screenshot "$work/shot.png" >"$work/first.out" 2>"$work/first.err" &
fi
first_pid=$!
program_pid=$first_pid
for _ in $(seq 300); do [ -S "$socket" ] && break; sleep 0.1; done
[ -S "$socket" ] || fail "the first copy did not start listening"

# The second copy: it must end whatever the first does, with the status given. How long it waits
# for the first is bounded in the unit test of the hand-over; a clock here would measure the load.
second_start() {
  local expected=$1; shift
  timeout 60 "$program" --screenshot "$work/second.png" "$@" \
    >"$work/second.out" 2>"$work/second.err"
  local status=$?
  [ $status -ne 124 ] || fail "the second copy did not end"
  [ $status -eq "$expected" ] || fail "the second copy ended with $status, not $expected"
  [ ! -e "$work/second.png" ] || fail "the second copy ran a window of its own"
}

case $case in
  stopped_first)
    kill -STOP "$program_pid"
    second_start 1
    grep -q 'running but not answering' "$work/second.err" || fail "the second copy did not say that the first does not answer"
    kill -CONT "$program_pid" ;;
  hostile_peer)
    # One peer claims a huge message and keeps sending; another connects and says nothing.
    python3 - "$socket" >"$work/peer.out" 2>&1 <<'PEER' &
import socket, sys
flood = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
flood.connect(sys.argv[1])
idle = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
idle.connect(sys.argv[1])
flood.sendall(b"\xff\xff\xff\xff" * 4)
sent = 0
try:
    while sent < (1 << 30):
        sent += flood.send(b"x" * 65536)
    print("never dropped")
except OSError:
    print("dropped after", sent)
PEER
    peer_pid=$!
    for _ in $(seq 300); do grep -q dropped "$work/peer.out" && break; sleep 0.1; done
    grep -q 'dropped after' "$work/peer.out" || fail "the flooding peer was not dropped: $(cat "$work/peer.out")"
    rss=$(awk '/^VmRSS/ {print $2}' /proc/"$program_pid"/status)
    [ "$rss" -lt 1000000 ] || fail "the first copy grew to $rss kB"
    second_start 0
    grep -q 'handed over to the running copy' "$work/second.err" || fail "the second copy could not reach the first" ;;
  no_configuration)
    python3 -c 'import struct, sys
text = b"[" * 100000
open(sys.argv[1], "wb").write(b"\xff\xff\xff" + struct.pack("<I", len(text)) + text)
text = b"{\"base_model_id\": "
open(sys.argv[2], "wb").write(bytes([len(text)]) + text)' "$work/deep.quoc" "$work/damaged.quoc"
    # A file name is bytes: one that is not UTF-8 reaches the first copy as it is.
    cp "$work/damaged.quoc" "$work/damaged"$'\xe9'".quoc"
    # One whose name holds a line break cannot go over the socket's lines, and 2,000 missing
    # files are more than the first copy takes at once (16): the second copy says so in one box
    # (on standard error in this unattended run), not only on standard error, and both list the
    # first few and count the rest.
    many=()
    for i in $(seq 2000); do many+=("$work/m$i.quoc"); done
    second_start 0 "$work/deep.quoc" "$work/damaged.quoc" "$work/damaged"$'\xe9'".quoc" "$work/two"$'\n'"lines.quoc" \
      "${many[@]}"
    grep -q 'handed over to the running copy with its configuration files' "$work/second.err" ||
      fail "the second copy could not reach the first"
    grep -qx "Open document: 1988 files were not handed over:" "$work/second.err" ||
      fail "the files that could not be handed over were not told in one box"
    grep -qxF "'$work/two\\nlines.quoc' cannot be handed over to the running copy." "$work/second.err" ||
      fail "the file that could not be handed over was not told in the box"
    grep -qxF "Quorvelin Toolkit: '$work/m14.quoc' was not handed over: the running copy takes 16 files at once." \
      "$work/second.err" || fail "the first file left over was not told on standard error"
    [ "$(grep -c "m20.quoc' was not handed over" "$work/second.err")" -eq 2 ] ||
      fail "the box and standard error do not both list the first few"
    grep -q "m21.quoc" "$work/second.err" && fail "more than the first few were listed"
    [ "$(grep -cx "Quorvelin Toolkit: (and 1980 more)\|(and 1980 more)" "$work/second.err")" -eq 2 ] ||
      fail "the rest was not counted"
    [ "$(stat -c %s "$work/second.err")" -lt 16384 ] || fail "$(stat -c %s "$work/second.err") bytes on standard error"
    # The first copy tells the files it was handed that it cannot open in one box too.
    for _ in $(seq 300); do grep -qx "Open document: 16 files were not opened:" "$work/first.err" && break; sleep 0.1; done
    grep -qx "Open document: 16 files were not opened:" "$work/first.err" ||
      fail "the first copy did not tell the files it could not open in one box"
    for told in "deep.quoc' is not a configuration file: it nests deeper" "damaged.quoc' is not a configuration file: it is damaged" \
        "damaged\\xE9.quoc' is not a configuration file: it is damaged" "m5.quoc' could not be opened" "(and 8 more)"; do
      grep -qF "$told" "$work/first.err" || fail "the first copy did not tell: $told"
    done
    [ "$(grep -c "^Open document: " "$work/first.err")" -eq 1 ] || fail "the first copy told in more than one box" ;;
  closed_standard)
    for fd in 0 1 2; do
      target=$(readlink "/proc/$first_pid/fd/$fd")
      [ "$target" = /dev/null ] || fail "the first copy holds ${target:-nothing} at its descriptor $fd, not /dev/null"
    done
    second_start 0 "$work/missing.quoc"
    grep -q 'handed over to the running copy with 1 configuration file' "$work/second.err" ||
      fail "the second copy could not reach the first" ;;
  stale_lock | lock_mode)
    second_start 0
    grep -q 'handed over to the running copy' "$work/second.err" || fail "the second copy could not reach the first"
    [ "$case" = lock_mode ] && { [ -r "$lock" ] || fail "the lock file was not mended"; } ;;
esac

kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended when the second started"
# Only now the gateway: the first copy takes its picture and ends once its lists have rows, so it
# stays up, its lists empty, for as long as the second start and the peers take.
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!
wait "$first_pid"
status=$?
first_pid="" program_pid=""
[ $status -eq 0 ] || fail "the first copy ended with $status"
[ -s "$work/shot.png" ] || fail "the first copy took no picture"
[ ! -e "$socket" ] || fail "the single-instance socket was left behind"
# The lock file holds nothing: no text of the program went into it.
[ "$case" = stale_lock ] || [ ! -s "$lock" ] || fail "the lock file holds $(stat -c %s "$lock") bytes: $(head -c 200 "$lock")"
echo "second start test ($case) passed"
