#!/usr/bin/env bash
# The whole program at full NMEA 2000 bus load: the gateway simulator on a socat pty pair replays a
# recording in a loop at a steady rate (1,900 bus frames a second by default, a fully loaded bus),
# the program runs under Xvfb with that pty as its port and its default layout (the live panes
# open), and its CPU time and resident memory are read from /proc every --every seconds.
# Target: under 3% of one core in total, under 100 MiB resident and flat after the first minute.
#
# --idle runs the program with no port open ("Offline") and no simulator: what a laptop pays for
# the program left open. Target: under 0.2% of one core, memory flat.
#
#   bench/program_load.sh [--idle] [--minutes N] [--rate FRAMES_PER_SECOND] [--every SECONDS]
#                         [--recording FILE.ebl] [--build DIR]
#
# One line per sample (minutes, the program's CPU over the last interval in per cent of one core,
# its RSS, the simulator's CPU), the resident memory by mapping at the end, then the totals over
# the whole run and after the first minute, and the CPU of each of the program's threads after the
# first minute (from /proc/PID/task, which a busy machine disturbs less than the wall-clock share).
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
minutes=10 rate=1900 every=10 build="$here/build" idle=0
recording="$here/data/recordings/susteranna2020.ebl"
while [ $# -gt 0 ]; do
  case $1 in
    --idle) idle=1; shift ;;
    --minutes) minutes=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --every) every=$2; shift 2 ;;
    --recording) recording=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--idle] [--minutes N] [--rate FRAMES_PER_SECOND] [--every SECONDS] [--recording FILE.ebl] [--build DIR]" >&2
       exit 2 ;;
  esac
done
program="$build/app/shell/quorvelin-toolkit"
simulator="$build/tools/gateway_simulator"
for f in "$program" "$simulator"; do
  [ -x "$f" ] || { echo "$f is missing: ninja -C $build quorvelin-toolkit gateway_simulator" >&2; exit 1; }
done
command -v socat >/dev/null && command -v xvfb-run >/dev/null || { echo "socat and xvfb-run are needed" >&2; exit 1; }

work=$(mktemp -d)
socat_pid="" simulator_pid="" xvfb_pid="" program_pid="" server_pid=""
finish() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && { wait "$xvfb_pid" 2>/dev/null; }
  # xvfb-run normally ends its server; one left behind is ended here.
  [ -n "$server_pid" ] && kill -0 "$server_pid" 2>/dev/null && kill "$server_pid" 2>/dev/null
  [ -n "$simulator_pid" ] && kill "$simulator_pid" 2>/dev/null
  # socat may put off its exit on SIGTERM for good (one that comes while it sets up), and the
  # wait below would wait with it; its links go with the folder.
  [ -n "$socat_pid" ] && kill -KILL "$socat_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT
trap 'exit 130' INT TERM

# A settings file of its own, so that the run neither reads nor changes the user's.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config"
mkdir -p "$HOME"
if [ "$idle" = 1 ]; then
  port=Offline
else
  socat pty,raw,echo=0,link="$work/program" pty,raw,echo=0,link="$work/gateway" &
  socat_pid=$!
  for _ in $(seq 50); do [ -e "$work/program" ] && [ -e "$work/gateway" ] && break; sleep 0.1; done
  "$simulator" --rate "$rate" "$work/gateway" "$recording" 2>"$work/simulator.err" &
  simulator_pid=$!
  port="$work/program"
fi
xvfb-run -a -s '-screen 0 1280x800x24' "$program" --port "$port" >"$work/program.out" 2>&1 &
xvfb_pid=$!

# The program is a child of xvfb-run's shell: find it among our own descendants.
descendant_named() {
  local parent=$1 name=$2 child
  for child in $(ps -o pid= --ppid "$parent"); do
    [ "$(cat /proc/"$child"/comm 2>/dev/null)" = "$name" ] && { echo "$child"; return 0; }
    descendant_named "$child" "$name" && return 0
  done
  return 1
}
for _ in $(seq 100); do program_pid=$(descendant_named "$xvfb_pid" quorvelin-toolk) && break; sleep 0.1; done
[ -n "$program_pid" ] || { echo "the program did not start:"; cat "$work/program.out"; exit 1; }
server_pid=$(descendant_named "$xvfb_pid" Xvfb)

ticks=$(getconf CLK_TCK)
# utime + stime, counted after the "(comm)" field, which may hold spaces.
cpu_ticks() { [ -n "$1" ] && sed 's/^.*) //' "/proc/$1/stat" 2>/dev/null | awk '{ print $12 + $13 }'; }
# One line per thread: thread id, utime + stime, name.
thread_ticks() {
  local task
  for task in /proc/"$1"/task/*; do
    printf '%s %s %s\n' "${task##*/}" "$(sed 's/^.*) //' "$task/stat" 2>/dev/null | awk '{ print $12 + $13 }')" \
      "$(cat "$task/comm" 2>/dev/null)"
  done
}
rss_kib() { awk '/^VmRSS:/ { print $2 }' "/proc/$1/status" 2>/dev/null; }

if [ "$idle" = 1 ]; then
  echo "program pid $program_pid, no port open, $minutes min, a sample every ${every}s"
else
  echo "program pid $program_pid, simulator at $rate frames/s from $(basename "$recording"), $minutes min, a sample every ${every}s"
fi
printf '%8s %10s %10s %14s\n' minutes "cpu %" "rss MiB" "simulator %"
start=$(date +%s.%N)
first_cpu=$(cpu_ticks "$program_pid") first_sim=$(cpu_ticks "$simulator_pid")
first_sim=${first_sim:-0}
last_cpu=$first_cpu last_sim=$first_sim last_time=$start
warm_time="" warm_cpu="" warm_rss="" max_rss=0 rss=0
end=$(echo "$start + $minutes * 60" | bc)
while [ "$(echo "$(date +%s.%N) < $end" | bc)" = 1 ]; do
  sleep "$every"
  kill -0 "$program_pid" 2>/dev/null || { echo "the program ended:"; cat "$work/program.out"; exit 1; }
  now=$(date +%s.%N) cpu=$(cpu_ticks "$program_pid") sim=$(cpu_ticks "$simulator_pid") rss=$(rss_kib "$program_pid")
  elapsed=$(echo "$now - $start" | bc)
  interval=$(echo "$now - $last_time" | bc)
  printf '%8.2f %10.1f %10.1f %14.1f\n' "$(echo "$elapsed / 60" | bc -l)" \
    "$(echo "($cpu - $last_cpu) * 100 / $ticks / $interval" | bc -l)" "$(echo "$rss / 1024" | bc -l)" \
    "$(echo "(${sim:-$last_sim} - $last_sim) * 100 / $ticks / $interval" | bc -l)"
  last_cpu=$cpu last_sim=${sim:-$last_sim} last_time=$now
  if [ -z "$warm_time" ] && [ "$(echo "$elapsed >= 60" | bc)" = 1 ]; then
    warm_time=$now warm_cpu=$cpu warm_rss=$rss
    thread_ticks "$program_pid" >"$work/threads.warm"
  fi
  [ -n "$warm_time" ] && [ "$rss" -gt "$max_rss" ] && max_rss=$rss
done
# What holds the memory: resident KiB by mapping (each library and file, the heap, the anonymous
# rest), largest first.
echo "resident memory by mapping at the end (KiB):"
awk '/^[0-9a-f]+-[0-9a-f]+ / { name = NF >= 6 ? $6 : "[anonymous]" } /^Rss:/ { rss[name] += $2 }
     END { for (name in rss) printf "%10d  %s\n", rss[name], name }' "/proc/$program_pid/smaps" 2>/dev/null |
  sort -rn | head -15
total=$(echo "$last_time - $start" | bc)
printf 'whole run: %.1f%% of one core over %.1f min\n' "$(echo "($last_cpu - $first_cpu) * 100 / $ticks / $total" | bc -l)" \
  "$(echo "$total / 60" | bc -l)"
if [ -n "$warm_time" ] && [ "$(echo "$last_time > $warm_time" | bc)" = 1 ]; then
  printf 'after the first minute: %.1f%% of one core; RSS %.1f MiB then, %.1f MiB at the end, %.1f MiB at most\n' \
    "$(echo "($last_cpu - $warm_cpu) * 100 / $ticks / ($last_time - $warm_time)" | bc -l)" \
    "$(echo "$warm_rss / 1024" | bc -l)" "$(echo "$rss / 1024" | bc -l)" "$(echo "$max_rss / 1024" | bc -l)"
  # Threads by name (several may share one), busiest first; a thread started during the window
  # counts from its start, one that ended before its end is left out.
  thread_ticks "$program_pid" >"$work/threads.end"
  echo "per thread after the first minute (% of one core, threads):"
  awk -v ticks="$ticks" -v seconds="$(echo "$last_time - $warm_time" | bc)" '
    NR == FNR { before[$1] = $2; next }
    { name = $3; for (i = 4; i <= NF; ++i) name = name " " $i
      used[name] += $2 - ($1 in before ? before[$1] : 0); count[name]++ }
    END { for (name in used) printf "%10.2f %3d  %s\n", used[name] * 100 / ticks / seconds, count[name], name }
  ' "$work/threads.warm" "$work/threads.end" | sort -rn
fi
