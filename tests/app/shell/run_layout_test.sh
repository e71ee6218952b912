#!/usr/bin/env bash
# The main window's layout across starts, as an installer meets it: the whole program against the
# gateway simulator under a window manager, on a screen of the size the test is run on
# (own_display.sh --window-manager --screen WIDTHxHEIGHT), started four times with one settings
# file, each start ending through its window once it has pictured its panes. Every start must
# save the left column (the docking layout's "dock_size(4,1,0)") as wide as the first one did,
# and standard error must stay free of GTK's and pixman's complaints about sizes.
# Given saved widths, the starts after the first are made with the settings file's "layout_width"
# (the width the layout was saved at) set to each of them in turn, widths no frame of that layout
# had: the left column must still stay as wide as the first start left it.
#   run_layout_test.sh PROGRAM SIMULATOR RECORDING SCREEN [SAVED_WIDTH ...]
set -u
program=$1 simulator=$2 recording=$3 screen=$4
shift 4
saved_widths=("$@")
work=$(mktemp -d)
socat_pid="" simulator_pid=""
finish() {
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null
  # socat may put off its exit on SIGTERM for good (one that comes while it sets up).
  [ -n "$socat_pid" ] && kill -KILL "$socat_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
fail() { echo "FAILED ($screen): $*"; exit 1; }

command -v socat >/dev/null || { echo "socat missing"; exit 77; }
[ -n "${DISPLAY:-}" ] || fail "no X server: run under own_display.sh"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
printf 'leak:libfontconfig.so\nleak:libdbus-1.so\nleak:libglib-2.0.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="suppressions=$work/leaks.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
settings="$XDG_CONFIG_HOME/Quorvelin/settings.json"
mkdir -p "$HOME" "$(dirname "$settings")"

socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
socat_pid=$!
for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
"$simulator" "$work/gateway" "$recording" &
simulator_pid=$!

starts=(1 2 3 4)
[ ${#saved_widths[@]} -eq 0 ] || starts=($(seq $((${#saved_widths[@]} + 1))))
widths=()
for start in "${starts[@]}"; do
  if [ "$start" -gt 1 ] && [ ${#saved_widths[@]} -gt 0 ]; then
    python3 -c 'import json, sys
settings = json.load(open(sys.argv[1]))
settings["workspace"]["layout_width"] = sys.argv[2]
json.dump(settings, open(sys.argv[1], "w"), indent=4)' "$settings" "${saved_widths[$((start - 2))]}"
  fi
  timeout 150 "$program" --port "$work/program" --screenshot "$work/shot$start.png" \
    >"$work/out$start" 2>"$work/err$start"
  status=$?
  [ $status -ne 124 ] || fail "start $start did not end"
  [ $status -eq 0 ] || { cat "$work/err$start"; fail "start $start ended with $status"; }
  # Sizes given wrong (a widget of negative size) are what GTK and pixman complain about.
  if grep -qE 'Gtk-CRITICAL|pixman_region32_init_rect' "$work/err$start"; then
    cat "$work/err$start"
    fail "start $start: GTK complained"
  fi
  width=$(grep -o 'dock_size(4,1,0)=[0-9]*' "$settings" | head -n 1 | cut -d= -f2)
  [ -n "$width" ] || fail "start $start saved no left column"
  widths+=("$width")
done
echo "left column after each start: ${widths[*]}${saved_widths[*]:+ (saved widths given: ${saved_widths[*]})}"
for width in "${widths[@]}"; do
  [ "$width" = "${widths[0]}" ] || fail "the left column went ${widths[*]}"
done
# The last start's picture is kept next to the program for a look after the run.
[ ${#saved_widths[@]} -gt 0 ] ||
  cp "$work/shot4.png" "$(dirname "$program")/quorvelin-toolkit-layout-$screen.png"
echo "layout test ($screen) passed"
