#!/bin/sh
# Runs the IP device update tests in a private network namespace (nothing leaves the machine):
# a veth pair whose far end carries the devices' addresses 10.77.0.2 and 10.77.0.3, and a hosts
# file of its own (bind-mounted in a private mount namespace) that resolves device names to
# them, as a device's name resolves in the field. The tests take an address down and up to play
# a restarting device, and rewrite the hosts file to lead a name elsewhere.
#   run_ip_device_test.sh TESTS_BINARY [GTEST_FILTER]
# Needs root and iproute2 and the right to make network namespaces; without them nothing runs
# and the script exits with 77, which ctest reports as a skip.
set -eu
binary=$1
filter=${2:-'FirmwarePatchIpNetwork.*'}
if [ "$(id -u)" != 0 ] || ! command -v ip >/dev/null || ! unshare -n -m true 2>/dev/null; then
    echo "skipped: the IP device tests need root, iproute2 and network namespaces"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '127.0.0.1\tlocalhost\n' >"$work/hosts"
exec unshare -n -m sh -c '
    set -eu
    work=$1; binary=$2; filter=$3
    ip link set lo up
    ip link add qvnhost type veth peer name qvndev
    ip addr add 10.77.0.1/24 dev qvnhost
    ip addr add 10.77.0.2/24 dev qvndev
    # A prefix of its own: not a secondary of 10.77.0.2, so it stays when that one goes down.
    ip addr add 10.77.0.3/32 dev qvndev
    ip link set qvnhost up
    ip link set qvndev up
    # While an address is down its packets go to a station that is not there: pings time out
    # rather than come back as unreachable once address resolution gives up.
    ip neigh replace 10.77.0.2 lladdr 02:00:00:00:77:02 dev qvnhost nud permanent
    ip neigh replace 10.77.0.3 lladdr 02:00:00:00:77:03 dev qvnhost nud permanent
    mount --make-rprivate /
    mount --bind "$work/hosts" /etc/hosts
    QUOR_IP_DEVICE_NETWORK=qvndev exec "$binary" --gtest_filter="$filter"
' sh "$work" "$binary" "$filter"
