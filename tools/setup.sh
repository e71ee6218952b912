#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine:
#   tools/setup.sh run    install packages, configure, build the program and the simulator,
#                         start the program on it
#   tools/setup.sh test   install packages, configure, build, run every test
#                         (normal build; the clang ASan+UBSan build, whose objects also make
#                         the fuzz targets; then the fuzz targets); every stage
#                         runs even when an earlier one failed, then one summary line per stage
#                         and the totals; the exit status is non-zero when any stage failed
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
mode=${1:-test}

as_root() { if [ "$(id -u)" = 0 ]; then "$@"; else sudo "$@"; fi; }

install_packages() {
  mapfile -t pkgs < <(grep -vE '^\s*(#|$)' tools/packages.txt)
  missing=()
  for p in "${pkgs[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "setup: installing ${missing[*]}"
    as_root apt-get update -qq
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

jobs() { nproc 2>/dev/null || echo 2; }

export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths below the checkout are hashed relative to it, so a copy elsewhere reuses the cache.
export CCACHE_BASEDIR="$here"

# The program's build: optimised, without debug information (nobody debugs the test command's
# build; a developer configures RelWithDebInfo or Debug for that).
normal_build=(-DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG")
# The sanitizer build, with clang: AddressSanitizer and UndefinedBehaviorSanitizer for the tests,
# and the libFuzzer targets from the same objects. Unoptimised (optimising instrumented code costs
# clang more than twice the time), with line tables for the sanitizers' stack traces; the
# assertions stay on.
sanitizer_build=(-DQUOR_SANITIZE=ON -DQUOR_FUZZ=ON -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_CXX_FLAGS_DEBUG=-O0 -gline-tables-only" "-DCMAKE_C_FLAGS_DEBUG=-O0 -gline-tables-only")

# configure_build DIR [CMAKE ARGS...] [-- TARGETS...]: configures DIR and builds the targets (all
# when none are named). Chained with && rather than left to set -e: the stages below call this
# inside `if`, where set -e does not stop at a failed configure.
configure_build() {
  local dir=$1; shift
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do args+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  targets=("$@")
  cmake -S . -B "$dir" -G Ninja "${args[@]}" >/dev/null &&
    cmake --build "$dir" -j "$(jobs)" ${targets[@]:+--target "${targets[@]}"}
}

total_passed=0
total_failed=0
stage_passed=0
stage_failed=0
run_tests() {
  local dir=$1 status=0
  stage_passed=0
  stage_failed=0
  # The window test programs start a virtual X server of their own (tests/support/own_display.sh);
  # the tests that run the whole program share this one. Without -noreset the server resets
  # whenever its last client leaves, and a test that connects during the reset finds no display.
  # Without -r a key release that comes late on a loaded machine types the key again.
  xvfb-run -a -s '-screen 0 1280x800x24 -noreset -r' \
    ctest --test-dir "$dir" --output-on-failure -j "$(jobs)" --timeout 300 | tee "$dir/ctest.log" || status=1
  local summary; summary=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$dir/ctest.log" | tail -n 1)
  if [[ $summary =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    stage_failed=${BASH_REMATCH[1]}
    stage_passed=$((BASH_REMATCH[2] - BASH_REMATCH[1]))
  fi
  total_failed=$((total_failed + stage_failed))
  total_passed=$((total_passed + stage_passed))
  return $status
}

summary_lines=()
any_stage_failed=0
# test_stage LABEL DIR [CMAKE ARGS...]: builds DIR and runs its tests; records one summary line.
# stage_built tells whether the build succeeded.
stage_built=0
test_stage() {
  local label=$1 dir=$2; shift 2
  stage_built=0
  if ! configure_build "$dir" "$@"; then
    summary_lines+=("$label: build FAILED")
    any_stage_failed=1
    return 0
  fi
  stage_built=1
  if run_tests "$dir"; then
    summary_lines+=("$label: $stage_passed passed, $stage_failed failed")
  else
    summary_lines+=("$label: $stage_passed passed, $stage_failed failed, FAILED (see $dir/ctest.log)")
    any_stage_failed=1
  fi
}

# Every libFuzzer target (fuzz/*_fuzz.cpp), built by the sanitizer stage, run briefly from its own
# corpus folder, with the seeds the build wrote for it (fuzz-seeds/NAME) and the flags of
# fuzz/NAME.options when there are any.
run_fuzzers() {
  local dir=$1
  echo "setup: fuzz targets (libFuzzer)"
  if [ "$sanitizer_built" != 1 ]; then
    summary_lines+=("fuzz targets: not run, the sanitizer build FAILED")
    any_stage_failed=1
    return 0
  fi
  local pids=() names=() clean=0 failed=0
  for target in "$dir"/fuzz/*_fuzz; do
    [ -x "$target" ] || continue
    local name; name=$(basename "$target")
    mkdir -p "$dir/fuzz-corpus/$name"
    local flags=() seeds=()
    [ -f "fuzz/$name.options" ] && read -r -a flags <"fuzz/$name.options"
    [ -d "$dir/fuzz-seeds/$name" ] && seeds=("$dir/fuzz-seeds/$name")
    "$target" -max_total_time="${QUOR_FUZZ_SECONDS:-20}" -print_final_stats=0 "${flags[@]}" \
      "$dir/fuzz-corpus/$name" "${seeds[@]}" >"$dir/fuzz/$name.log" 2>&1 &
    pids+=($!); names+=("$name")
  done
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then echo "fuzz: ${names[$i]} clean"; clean=$((clean + 1))
    else echo "fuzz: ${names[$i]} FAILED"; tail -n 40 "$dir/fuzz/${names[$i]}.log"; failed=$((failed + 1)); fi
  done
  if [ "$failed" -gt 0 ]; then
    summary_lines+=("fuzz targets: $clean clean, $failed failed, FAILED")
    any_stage_failed=1
  elif [ "$clean" -eq 0 ]; then
    summary_lines+=("fuzz targets: none built, FAILED")
    any_stage_failed=1
  else
    summary_lines+=("fuzz targets: $clean clean, 0 failed")
  fi
}

# The program on a simulated gateway: a socat pty pair, the gateway simulator streaming the
# bundled recording on one end, the program with the other end as its port. Without a display
# it runs under Xvfb until the device list and the NMEA 2000 data view have filled, writes a
# screenshot and prints its path. The recording is the power-up one: its devices' address claims
# let the program list them (the other recording holds none).
# Ctrl-C or closing the window ends the program, the simulator and socat.
# Globals: the exit trap runs after the function has returned.
run_work="" socat_pid="" simulator_pid=""
end_simulated_gateway() {
  if [ -n "$simulator_pid" ]; then kill "$simulator_pid" 2>/dev/null; wait "$simulator_pid" 2>/dev/null || true; fi
  if [ -n "$socat_pid" ]; then kill "$socat_pid" 2>/dev/null; wait "$socat_pid" 2>/dev/null || true; fi
  if [ -n "$run_work" ]; then rm -rf "$run_work"; fi
  return 0
}
run_on_simulated_gateway() {
  local status=0
  run_work=$(mktemp -d)
  local work=$run_work
  trap end_simulated_gateway EXIT
  trap 'exit 130' INT TERM
  socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
  socat_pid=$!
  for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
  build/tools/gateway_simulator "$work/gateway" data/recordings/candump-powerup.ebl &
  simulator_pid=$!
  # The simulated gateway's runs keep settings of their own, beside the build, with the live data
  # panes shown; the user's own settings file stays as it is. --settings FILE chooses another.
  local settings=()
  case " $* " in
    *" --settings "*) ;;
    *)
      settings=(--settings "$here/build/simulated-gateway-settings.json")
      [ -e "${settings[1]}" ] || printf '{"app_settings":{"enable_data_view":"true"}}\n' >"${settings[1]}"
      ;;
  esac
  local program=(build/app/shell/quorvelin-toolkit --port "$work/program" "${settings[@]}" "$@")
  if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    "${program[@]}" || status=$?
  else
    local shot="$here/build/quorvelin-toolkit-run.png"
    echo "setup: no display; running under Xvfb until the device list and live data fill, then a screenshot"
    xvfb-run -a -s '-screen 0 1280x800x24' "${program[@]}" --screenshot "$shot" || status=$?
  fi
  return $status
}

install_packages
case "$mode" in
  run)
    # Only the program and the simulator it runs on; the recording is part of the checkout.
    configure_build build "${normal_build[@]}" -- quorvelin-toolkit gateway_simulator
    run_on_simulated_gateway "${@:2}"
    ;;
  test)
    test_stage "normal tests" build "${normal_build[@]}" -DQUOR_BENCHMARKS=ON
    echo "setup: sanitizer build (clang, ASan+UBSan, with the fuzz targets)"
    sanitizer_built=0
    CC=clang-14 CXX=clang++-14 \
      ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
      test_stage "sanitizer tests" build-asan "${sanitizer_build[@]}"
    sanitizer_built=$stage_built
    run_fuzzers build-asan
    printf '%s\n' "${summary_lines[@]}"
    echo "tests: $total_passed passed, $total_failed failed"
    exit "$any_stage_failed"
    ;;
  *)
    echo "usage: tools/setup.sh run|test" >&2; exit 2 ;;
esac
