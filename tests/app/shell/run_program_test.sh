#!/usr/bin/env bash
# The whole program against the gateway simulator on a socat pty pair, under Xvfb: it must list
# the gateway and the recording's devices, map no OpenGL driver, show rows in its NMEA 2000 data
# view, take its picture and close through its window with status 0, with nothing from GTK on its
# standard error; a second start meanwhile hands its configuration files to the first, says so,
# and ends. Each descriptor the program opens, its port and sockets among them, is closed on exec.
#   run_program_test.sh PROGRAM SIMULATOR RECORDING DEVICES [SIMULATOR OPTION...]
# DEVICES: the rows the device list must reach (the gateway and the devices of the recording).
# The simulator options choose the gateway model (--firmware 2.700: a model 7); the picture is
# then kept under a name that carries them.
set -u
source "$(dirname "$0")/../../support/virtual_display.sh"
program=$1 simulator=$2 recording=$3 devices=$4
shift 4
simulator_options=("$@")
work=$(mktemp -d)
socat_pid="" simulator_pid="" first_pid=""
finish() {
  [ -n "$first_pid" ] && kill "$first_pid" 2>/dev/null
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null
  # socat may put off its exit on SIGTERM for good (one that comes while it sets up), and the
  # wait below would wait with it; its links go with the folder.
  [ -n "$socat_pid" ] && kill -KILL "$socat_pid" 2>/dev/null
  stop_virtual_display
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAILED: $*"; exit 1; }

command -v socat >/dev/null || { echo "socat missing"; exit 77; }
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
# Under the leak checker: fontconfig, D-Bus and GLib keep process-wide caches that they never free.
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
mkdir -p "$HOME" "$XDG_CONFIG_HOME/Quorvelin"
# The live NMEA 2000 data view is shown only where the settings enable it.
printf '{"app_settings":{"enable_data_view":"true"}}\n' >"$XDG_CONFIG_HOME/Quorvelin/settings.json"
# A mode the user gave the settings file, which the program's rewrite keeps.
chmod 0640 "$XDG_CONFIG_HOME/Quorvelin/settings.json"
socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
# Both copies on one X server, as on a desktop.
start_virtual_display || fail "the virtual X server did not start"
# It starts holding standard input, output and error only, so that any other descriptor it holds
# is one it opened.
only_standard_descriptors() {
  local fd
  for fd in $(ls "/proc/$BASHPID/fd"); do
    [ "$fd" -gt 2 ] && eval "exec $fd>&-"
  done
  exec "$@"
}
(only_standard_descriptors "$program" --port "$work/program" --screenshot "$work/shot.png") \
  >"$work/first.out" 2>"$work/first.err" &
first_pid=$!
for _ in $(seq 100); do [ -S "$HOME/.QuorvelinToolkit-$(id -un).socket" ] && break; sleep 0.1; done
[ -S "$HOME/.QuorvelinToolkit-$(id -un).socket" ] || fail "the first copy did not start listening"
# Its windows draw without OpenGL, so no GL driver is mapped (one costs tens of MiB).
grep -qE '_dri\.so|libLLVM|libGLX_mesa' "/proc/$first_pid/maps" && fail "the program mapped an OpenGL driver"

# The second copy hands its files to the first, brings it forward and ends without a window of its
# own; it runs on the first one's X server. How long the hand-over may take is a unit test's
# concern; under load a clock here would only measure the machine.
json='{"type": "selected_data", "base_model_id": "1", "translate_type": "2", "serial_baud_rate": " 9600", "p_code": " Permanently enabled", "controls_selected_data": ""}'
printf "\\$(printf '%03o' ${#json})%s" "$json" >"$work/Bridge.quoc"
(cd "$work" && timeout 60 "$program" --port /dev/null --screenshot "$work/second.png" Bridge.quoc \
  "$work/missing.quoc" >"$work/second.out" 2>"$work/second.err")
second_status=$?
cat "$work/second.err"
[ $second_status -ne 124 ] || fail "the second copy did not end"
[ ! -e "$work/second.png" ] || fail "the second copy ran a window of its own"
[ $second_status -eq 0 ] || fail "the second copy ended with $second_status"
grep -q '^Quorvelin Toolkit: handed over to the running copy' "$work/second.err" ||
  fail "the second copy did not say that it handed over"
grep -q -- '--port /dev/null was not handed over' "$work/second.err" || fail "the second copy did not tell about its port"
kill -0 "$first_pid" 2>/dev/null || fail "the first copy ended when the second started"
# Every descriptor the program opened is closed on exec, so that a program it starts (a browser,
# a mail client) holds none of them: checked once it holds its port and its multicast DNS socket.
port_device=$(readlink -f "$work/program")
held_targets() { for fd in "/proc/$first_pid/fd/"*; do readlink "$fd"; done 2>/dev/null; }
mdns_sockets() { awk 'NR > 1 && $2 ~ /:14E9$/ { print "socket:[" $10 "]" }' /proc/net/udp; }
# A machine whose only adapter taking multicast is loopback may leave the program without a
# multicast DNS socket (it cannot join the group there): the check waits for one only where an
# adapter can take it.
multicast_adapter() {
  local flags
  for flags in /sys/class/net/*/flags; do
    [ "$(basename "$(dirname "$flags")")" = lo ] && continue
    (( ($(cat "$flags") & 0x1001) == 0x1001 )) && return 0
  done
  return 1
}
holds_mdns_socket() { ! multicast_adapter || grep -qxF -f <(mdns_sockets) <<<"$1"; }
for _ in $(seq 300); do
  targets=$(held_targets)
  grep -qxF "$port_device" <<<"$targets" && holds_mdns_socket "$targets" && break
  sleep 0.1
done
targets=$(held_targets)
grep -qxF "$port_device" <<<"$targets" || fail "the program does not hold its port"
holds_mdns_socket "$targets" || fail "the program holds no multicast DNS socket"
inherited=""
for info in "/proc/$first_pid/fdinfo/"*; do
  fd=${info##*/}
  [ "$fd" -gt 2 ] || continue
  flags=$(awk '$1 == "flags:" { print $2 }' "$info" 2>/dev/null)
  [ -n "$flags" ] || continue # closed meanwhile
  ((8#$flags & 8#2000000)) || inherited+=" $fd ($(readlink "/proc/$first_pid/fd/$fd"))"
done
[ -z "$inherited" ] || fail "descriptors a started program would inherit:$inherited"

# Only now the gateway: the first copy takes its picture and ends once its lists have rows, so it
# stays up, its lists empty, for as long as the second start takes.
"$simulator" "${simulator_options[@]}" "$work/gateway" "$recording" &
simulator_pid=$!

wait "$first_pid"
status=$?
first_pid=""
cat "$work/first.err"
[ $status -eq 0 ] || fail "the program ended with $status"
[ -s "$work/shot.png" ] || fail "no screenshot"
grep -qx "$work/shot.png" "$work/first.out" || fail "the screenshot's path was not printed"
# The handed-over files reached the first copy: one opened, the missing one told.
grep -qx 'configuration documents open: 1' "$work/first.out" || fail "the handed-over file was not opened"
grep -q "^Open document: '$work/missing.quoc' could not be opened" "$work/first.err" ||
  fail "the handed-over missing file was not told"
# Standard error stays quiet in normal use: GTK's complaints mean a widget sized or drawn wrong.
grep -E 'Gtk-CRITICAL|pixman_region32_init_rect' "$work/first.err" && fail "GTK complained"
listed=$(sed -n 's/^devices listed: \([0-9]*\), NMEA 2000 messages listed: \([0-9]*\)$/\1 \2/p' "$work/first.out")
read -r listed_devices listed_messages <<<"${listed:-0 0}"
[ "$listed_devices" -ge "$devices" ] || fail "the device list showed $listed_devices rows, not $devices"
[ "$listed_messages" -gt 0 ] || fail "the NMEA 2000 data view stayed empty"
# The screenshot is kept next to the program for a look after the run.
picture_name=quorvelin-toolkit-test
[ ${#simulator_options[@]} -eq 0 ] || picture_name+=$(printf '%s' "${simulator_options[*]}" | tr -c 'A-Za-z0-9' '-')
cp "$work/shot.png" "$(dirname "$program")/$picture_name.png"
[ ! -e "$HOME/.QuorvelinToolkit-$(id -un).socket" ] || fail "the single-instance socket was left behind"
grep -q '"com_port": *""' "$XDG_CONFIG_HOME/Quorvelin/settings.json" 2>/dev/null ||
  grep -q 'com_port' "$XDG_CONFIG_HOME/Quorvelin/settings.json" || fail "the settings were not saved"
grep -q "$work/program" "$XDG_CONFIG_HOME/Quorvelin/settings.json" && fail "the port of this run was remembered"
settings_mode=$(stat -c %a "$XDG_CONFIG_HOME/Quorvelin/settings.json")
[ "$settings_mode" = 640 ] || fail "the settings file's mode became $settings_mode"
echo "program test passed"
