#!/bin/sh
# Runs the multicast tests of the runtime test program in a private network namespace that has
# only loopback (nothing leaves the machine), with its own system bus and an avahi responder.
#   run_mdns_test.sh TESTS_BINARY [GTEST_FILTER]
# Needs root (or user namespaces), dbus-daemon and avahi-daemon; without them the tests skip.
set -eu
binary=$1
filter=${2:-'MulticastSocketTest.*:MdnsResponderTest.*:EthernetNetworkMdns.*'}
if [ "$(id -u)" != 0 ] || ! command -v avahi-daemon >/dev/null || ! command -v dbus-daemon >/dev/null; then
    exec "$binary" --gtest_filter="$filter"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/dbus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$work/bus</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
CONF
cat >"$work/avahi.conf" <<CONF
[server]
use-ipv4=yes
use-ipv6=no
allow-interfaces=lo
enable-dbus=yes
[publish]
publish-workstation=no
CONF
# A mount namespace as well: avahi keeps its pid file under /run, which a responder of the
# machine itself may hold.
exec unshare -n -m sh -c '
    set -eu
    work=$1; binary=$2; filter=$3
    ip link set lo up
    ip link set lo multicast on
    ip route add 224.0.0.0/4 dev lo
    mkdir -p /run/avahi-daemon
    mount -t tmpfs tmpfs /run/avahi-daemon
    dbus-daemon --config-file="$work/dbus.conf" --fork --print-pid >"$work/dbus.pid"
    export DBUS_SYSTEM_BUS_ADDRESS="unix:path=$work/bus"
    avahi-daemon -f "$work/avahi.conf" --no-drop-root --no-chroot --no-rlimits -D
    sleep 1
    rc=0
    QUOR_MDNS_TEST_NETWORK=1 QUOR_MDNS_RESPONDER=1 "$binary" --gtest_filter="$filter" || rc=$?
    avahi-daemon -k || true
    kill "$(cat "$work/dbus.pid")" || true
    exit $rc
' sh "$work" "$binary" "$filter"
