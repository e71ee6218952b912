#!/bin/sh
# The runtime library shows exactly its three entry points.
set -eu
expected="CreateRuntime
DestroyRuntime
QCC_Debug_InstallCallback"
actual=$(nm -D --defined-only "$1" | awk '{print $3}' | sort)
if [ "$actual" != "$expected" ]; then
    echo "exported symbols differ from the entry points:" >&2
    echo "$actual" >&2
    exit 1
fi
echo "exports: $(echo "$actual" | tr '\n' ' ')"
