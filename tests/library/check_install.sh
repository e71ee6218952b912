#!/bin/sh
# Installs the build into a scratch folder and builds a small program against the installed
# header and library, found through pkg-config; the program creates and destroys a runtime on a
# recorded file. The library must stay silent on standard error unless QUOR_RUNTIME_DEBUG is set.
#   check_install.sh CMAKE BUILD_DIR CXX SANITIZE(ON|OFF)
set -eu
cmake=$1 build=$2 cxx=$3 sanitize=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

DESTDIR="$work/root" "$cmake" --install "$build" >"$work/install.log"
for f in bin/quorvelin-toolkit include/quorvelin/QuorRuntime.h; do
    found=$(find "$work/root" -path "*/$f" | head -n 1)
    [ -n "$found" ] || { echo "not installed: $f" >&2; cat "$work/install.log" >&2; exit 1; }
done
pc=$(find "$work/root" -name quor_runtime.pc | head -n 1)
[ -n "$pc" ] || { echo "not installed: quor_runtime.pc" >&2; exit 1; }
PKG_CONFIG_PATH=$(dirname "$pc")
export PKG_CONFIG_PATH

cat >"$work/user.cpp" <<'CPP'
#include <quorvelin/QuorRuntime.h>

#include <cstdio>

int main()
{
    QCCompLib::IRuntime* runtime = CreateRuntime("installed", QUOR_CONNECTION_RECORDED, 0);
    if (runtime == nullptr)
        return 1;
    DestroyRuntime(runtime);
    std::puts("runtime created and destroyed");
    return 0;
}
CPP
flags=""
[ "$sanitize" = ON ] && flags="-fsanitize=address,undefined"
# shellcheck disable=SC2046,SC2086
"$cxx" $flags "$work/user.cpp" -o "$work/user" $(pkg-config --cflags --libs quor_runtime) \
    -Wl,-rpath,"$(pkg-config --variable=libdir quor_runtime)"

env -u QUOR_RUNTIME_DEBUG "$work/user" >"$work/out" 2>"$work/err"
[ "$(cat "$work/out")" = "runtime created and destroyed" ] || { echo "unexpected output:" >&2; cat "$work/out" "$work/err" >&2; exit 1; }
[ ! -s "$work/err" ] || { echo "debug text on standard error without QUOR_RUNTIME_DEBUG:" >&2; cat "$work/err" >&2; exit 1; }

QUOR_RUNTIME_DEBUG=1 "$work/user" >/dev/null 2>"$work/err"
grep -q 'QCC:: ADbg>  Callback Installed and Ready (0x' "$work/err" ||
    { echo "no debug text with QUOR_RUNTIME_DEBUG=1:" >&2; cat "$work/err" >&2; exit 1; }
echo "installed: $(cd "$work/root" && find . -type f | sort | tr '\n' ' ')"
