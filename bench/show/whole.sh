#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The whole cost of real hour shows: the running build/bin/queloclock, alone on a private Xvfb of
# each SIZE, plays each hour's show on `queloclock --show N`, with everything the program does
# for it (the chime's start, the photograph of the screen, the opening, every frame, the iris
# with what Qt and the server use for it, the close and the clean-up). Per show it prints the
# clock's CPU (all threads) and the X server's CPU from the request until the show's trace line
# is written and a second more, the wall-clock span and the frames the trace counts; the
# requesting start's own CPU apart (it opens a display, which the server's figure includes).
# With --compare, bench/show's frames-only figures for the same show and size follow (a run of
# its presented show at the stage's pacing, on a server of its own: client CPU per frame times
# frames, server CPU per frame times frames) and the whole show's ratio to them.
#   bench/show/whole.sh [--size WxH[,WxH...]] [--hours N[,N...]] [--compare]
# Sizes 1920x1080,3840x2160 and hours 1 to 12 by default; a show lasts its setting's length
# (about 20 s by default). Needs build/bin/queloclock, and build/bin/show_bench for --compare.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD:-$top/build}
sizes=1920x1080,3840x2160
hours=1,2,3,4,5,6,7,8,9,10,11,12
compare=false
usage="usage: $0 [--size WxH[,WxH...]] [--hours N[,N...]] [--compare]"
while (($#)); do
  case $1 in
  --size) sizes=$2; shift 2 ;;
  --hours) hours=$2; shift 2 ;;
  --compare) compare=true; shift ;;
  *) echo "$usage" >&2; exit 2 ;;
  esac
done
source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT

# Run time on the CPU in nanoseconds, all threads.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
ms_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", (b - a) / 1e6 }'; }
now_ns() { date +%s%N; }
# The shows the trace holds: each appends its replay line and frames when it ends.
shows_in() { if [[ -f $1 ]]; then grep -c '^# showtrace' "$1" || true; else echo 0; fi; }
# Waits up to five minutes for the trace to hold more shows than the given count.
wait_for_show_end() {
  local i
  for ((i = 0; i < 3000; i++)); do
    (($(shows_in "$trace") > $1)) && return 0
    sleep 0.1
  done
  return 1
}

# The frames-only figures of bench/show for a show and size: "client_ms server_ms frames".
frames_only() {
  local hour=$1 size=$2 out
  out=$(mktemp)
  server_dirs+=("$out")
  BUILD=$build "$top/bench/show/run.sh" --benchmark_filter="BM_HourShowPresented/hour:$hour/$size/paced" \
    --benchmark_out="$out" --benchmark_out_format=json >/dev/null 2>&1
  # One benchmark in the file: its counters are plain "name": value lines.
  awk -F'[:,]' '
    /"frames"/ { frames = $2 } /"mean_ms"/ { mean = $2 } /"server_ms_per_frame"/ { server = $2 }
    END { printf "%.0f %.0f %d\n", mean * frames, server * frames, frames }' "$out"
}

for size in ${sizes//,/ }; do
  unset DISPLAY
  start_xvfb "${size}x24"
  server=${server_pids[-1]}
  fresh_home
  trace=$home/shows.trace
  times_file=$home/times
  clock_env=(env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_RUNTIME_DIR="$home/run")
  "${clock_env[@]}" QUELOCLOCK_SHOW_TRACE="$trace" "$build/bin/queloclock" 2>/dev/null &
  clock=$!
  server_pids+=("$clock")
  sleep 5
  # What the clock and the server spend idle in the same spans, to set against the figures.
  c0=$(run_ns "$clock") x0=$(run_ns "$server")
  sleep 10
  echo "== $size: idle, per second: clock $(ms_between "$c0" "$(run_ns "$clock")" | awk '{ printf "%.1f", $1 / 10 }') ms," \
    "server $(ms_between "$x0" "$(run_ns "$server")" | awk '{ printf "%.1f", $1 / 10 }') ms"
  printf '%-4s %8s %8s %6s %9s %7s' show "clock ms" "X ms" frames "wall ms" "start"
  $compare && printf ' | %6s %8s %8s %8s %8s' frames "clock ms" "X ms" "clock x" "X x"
  printf '\n'
  for hour in ${hours//,/ }; do
    played=$(shows_in "$trace")
    c0=$(run_ns "$clock") x0=$(run_ns "$server") t0=$(now_ns)
    # The requesting start runs in a subshell of its own, whose waited-for children's times are
    # then its CPU (the builtin's own output, before any other child is waited for).
    start_ms=$(
      "${clock_env[@]}" "$build/bin/queloclock" --show "$hour" >/dev/null 2>&1 || true
      times >"$times_file"
      awk 'NR == 2 { gsub(/[ms]/, " "); printf "%.0f", ($1 * 60 + $2 + $3 * 60 + $4) * 1000 }' "$times_file"
    )
    wait_for_show_end "$played" || { echo "hour $hour: the show did not end" >&2; exit 1; }
    sleep 1
    c1=$(run_ns "$clock") x1=$(run_ns "$server") t1=$(now_ns)
    # A clock that ended would count as spending nothing, and the request would start another.
    kill -0 "$clock" 2>/dev/null || { echo "hour $hour: the clock has ended" >&2; exit 1; }
    frames=$(awk -v n="$played" '/^# showtrace/ { ++shows; next } shows == n + 1 && /^F / { ++f } END { print f + 0 }' "$trace")
    clock_ms=$(ms_between "$c0" "$c1")
    server_ms=$(ms_between "$x0" "$x1")
    printf '%-4d %8d %8d %6d %9d %7d' "$hour" "$clock_ms" "$server_ms" "$frames" \
      "$(ms_between "$t0" "$t1")" "$start_ms"
    if $compare; then
      read -r only_clock only_server only_frames < <(frames_only "$hour" "$size")
      printf ' | %6d %8d %8d %8.1f %8.1f' "$only_frames" "$only_clock" "$only_server" \
        "$(awk -v a="$clock_ms" -v b="$only_clock" 'BEGIN { print (b > 0 ? a / b : 0) }')" \
        "$(awk -v a="$server_ms" -v b="$only_server" 'BEGIN { print (b > 0 ? a / b : 0) }')"
    fi
    printf '\n'
  done
  kill "$clock" 2>/dev/null || true
  wait "$clock" 2>/dev/null || true
  stop_servers
done
