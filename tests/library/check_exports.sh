#!/bin/sh
# The runtime library shows exactly its three entry points, under the unversioned SONAME that
# README names.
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
soname=$(readelf -d "$1" | sed -n 's/.*(SONAME).*\[\(.*\)\]/\1/p')
if [ "$soname" != "libquor_runtime.so" ]; then
    echo "the library's SONAME is '$soname', not libquor_runtime.so" >&2
    exit 1
fi
echo "exports: $(echo "$actual" | tr '\n' ' ')SONAME: $soname"
