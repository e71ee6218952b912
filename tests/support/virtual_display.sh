# Sourced by the test scripts that run the whole program: start_virtual_display starts a virtual
# X server of the script's own and exports its DISPLAY; stop_virtual_display ends it.
#
# Xvfb picks a free display itself (-displayfd): xvfb-run -a looks for a free number before it
# starts the server, and two scripts that start at the same moment can pick the same number, the
# later one failing to start. Both copies of a second-start test run on the one server.
virtual_display_pid=""

start_virtual_display() {
  local number
  # -noreset: as a desktop's server, it does not reset when its last client leaves, which would
  # drop a connection being opened meanwhile (the next program start's, on a loaded machine).
  # -r: no key repeat, as in tests/support/own_display.sh: a release that comes late on a loaded
  # machine must not type the key again.
  coproc VIRTUAL_DISPLAY { exec Xvfb -displayfd 1 -screen 0 1280x800x24 -nolisten tcp -noreset -r 2>/dev/null; }
  virtual_display_pid=$VIRTUAL_DISPLAY_PID
  read -r -t 60 -u "${VIRTUAL_DISPLAY[0]}" number || return 1
  export DISPLAY=":$number"
  # The server takes local clients without a cookie; one of another server would be refused.
  unset XAUTHORITY
}

stop_virtual_display() {
  [ -n "$virtual_display_pid" ] && kill "$virtual_display_pid" 2>/dev/null
  virtual_display_pid=""
}
