#!/bin/sh
# A program that only decodes NMEA 2000 loads none of the outside libraries that the device,
# firmware and window code bring: mbedTLS, libcrypto (through libzip or libcurl), libzip,
# libudev, libcurl, wx. Usage: check_outside_libraries.sh PROGRAM...
# Each program's dynamic section (what it names itself) and the loader's whole list (what those
# bring in turn) are read; a program missing or unreadable fails the check.
set -u
if [ $# -eq 0 ]; then
    echo "usage: $0 PROGRAM..." >&2
    exit 2
fi
banned='libmbed|libcrypto\.|libssl\.|libzip\.|libudev\.|libcurl|libwx_'
status=0
for program in "$@"; do
    if ! needed=$(readelf -d "$program" 2>&1); then
        echo "$program: readelf failed: $needed" >&2
        status=1
        continue
    fi
    needed=$(printf '%s\n' "$needed" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
    if [ -z "$needed" ]; then
        echo "$program: no NEEDED entries read" >&2
        status=1
        continue
    fi
    loaded=$(ldd "$program" 2>&1 | awk '{print $1}')
    found=$(printf '%s\n%s\n' "$needed" "$loaded" | grep -E "^($banned)" | sort -u)
    if [ -n "$found" ]; then
        echo "$program needs outside libraries it never calls:" >&2
        printf '  %s\n' $found >&2
        status=1
    else
        echo "$program needs: $(printf '%s ' $needed)"
    fi
done
exit $status
