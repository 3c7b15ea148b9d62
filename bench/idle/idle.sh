#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Idle cost of both clocks and of `xclock -analog -update 1`, each alone on a private Xvfb of its
# own, one after the other, so that no program's windows or requests disturb another's: CPU run
# time (schedstat, all threads), context switches (all threads) and RSS of the program, and the
# CPU run time of its X server. Each program runs ROUNDS rounds of SECONDS seconds after a warm-up
# of WARMUP seconds (65 by default: both clocks send each of their pictures once in their first
# minute, and the server keeps it from then on); the medians per minute and the ratios of both
# clocks to xclock come from the one run. The second configuration runs the same with openbox on
# each server.
#   bench/idle/idle.sh [--rounds N] [--seconds S] [--warmup S] [--only plain|openbox]
#                      [--programs a,b,...]
# --programs picks some of queloclock, lomarclock and xclock (all three by default); the ratios
# need xclock among them. Needs build/bin/queloclock, build/bin/lomarclock and xclock (x11-apps);
# openbox for the second configuration. A full run takes a little over 3 x (WARMUP + ROUNDS x
# SECONDS) per configuration.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=5
seconds=60
warmup=65
only=
programs=queloclock,lomarclock,xclock
usage="usage: $0 [--rounds N] [--seconds S] [--warmup S] [--only plain|openbox] [--programs a,b,...]"
while (($#)); do
  case $1 in
  --rounds) rounds=$2; shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  --warmup) warmup=$2; shift 2 ;;
  --only) only=$2; shift 2 ;;
  --programs) programs=$2; shift 2 ;;
  *) echo "$usage" >&2; exit 2 ;;
  esac
done
IFS=, read -r -a names <<<"$programs"
for name in "${names[@]}"; do
  case $name in
  queloclock | lomarclock) ;;
  xclock) command -v xclock >/dev/null || { echo "needs xclock (x11-apps)" >&2; exit 1; } ;;
  *) echo "$usage" >&2; exit 2 ;;
  esac
done
source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT

# Run time on the CPU in nanoseconds, all threads.
run_ns() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { printf "%d", s }'; }
# Voluntary and involuntary context switches, all threads.
switches() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { s += $2 } END { print s }'
}
rss_kb() { awk '/VmRSS/ { print $2 }' /proc/"$1"/status; }
median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
# A difference of two counters, per minute of SECONDS.
per_minute() {
  awk -v a="$1" -v b="$2" -v s="$seconds" -v scale="$3" -v format="$4" \
    'BEGIN { printf format, (b - a) / scale * 60 / s }'
}

# Measures one program alone on a server of its own, into the caller's cpu, sw, rss and xcpu
# (the medians, and the RSS at the end).
measure_alone() {
  local config=$1 name=$2
  unset DISPLAY
  start_xvfb 1024x768x24
  local server=${server_pids[-1]}
  if [[ $config == openbox ]]; then
    command -v openbox >/dev/null || { echo "needs openbox" >&2; return 1; }
    openbox --sm-disable >/dev/null 2>&1 &
    server_pids+=($!)
    sleep 1
  fi
  local home
  home=$(mktemp -d)
  server_dirs+=("$home")
  mkdir -p "$home/.config/Quelo_Clock"
  # Default cuts keep the spins off; the show is cut too, so that a full hour does not disturb.
  printf '[Setting]\nCut1=-1\n' >"$home/.config/Quelo_Clock/Quelo_Clock.ini"
  case $name in
  xclock) xclock -analog -update 1 & ;;
  *) HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home "$top/build/bin/$name" & ;;
  esac
  local pid=$!
  server_pids+=("$pid")
  sleep "$warmup"

  local samples_cpu= samples_sw= samples_xcpu= round
  for ((round = 1; round <= rounds; round++)); do
    local ns0 sw0 xns0
    ns0=$(run_ns "$pid")
    sw0=$(switches "$pid")
    xns0=$(run_ns "$server")
    sleep "$seconds"
    samples_cpu+="$(per_minute "$ns0" "$(run_ns "$pid")" 1e9 %.4f) "
    samples_sw+="$(per_minute "$sw0" "$(switches "$pid")" 1 %d) "
    samples_xcpu+="$(per_minute "$xns0" "$(run_ns "$server")" 1e9 %.4f) "
    echo "  $config $name round $round/$rounds done" >&2
  done
  rss[$name]=$(awk -v k="$(rss_kb "$pid")" 'BEGIN { print k / 1024 }')
  # The client goes before its X server.
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  stop_servers
  cpu[$name]=$(tr ' ' '\n' <<<"$samples_cpu" | grep . | median)
  sw[$name]=$(tr ' ' '\n' <<<"$samples_sw" | grep . | median)
  xcpu[$name]=$(tr ' ' '\n' <<<"$samples_xcpu" | grep . | median)
}

measure() {
  local config=$1 name
  local -A cpu sw rss xcpu
  for name in "${names[@]}"; do
    measure_alone "$config" "$name"
  done
  echo "== $config: each program alone on its own server, after $warmup s; medians of $rounds rounds of $seconds s, per minute"
  printf '%-11s %10s %10s %9s %12s\n' program "cpu s" switches "rss MB" "server cpu s"
  for name in "${names[@]}"; do
    printf '%-11s %10.3f %10d %9.1f %12.3f\n' "$name" "${cpu[$name]}" "${sw[$name]}" \
      "${rss[$name]}" "${xcpu[$name]}"
  done
  [[ -n ${cpu[xclock]:-} ]] || return 0
  for name in "${names[@]}"; do
    [[ $name != xclock ]] || continue
    awk -v n="$name" -v a="${cpu[$name]}" -v b="${cpu[xclock]}" -v c="${sw[$name]}" \
      -v d="${sw[xclock]}" -v e="${xcpu[$name]}" -v f="${xcpu[xclock]}" \
      'BEGIN { printf "%-11s cpu %.2fx xclock, switches %.2fx xclock, server cpu %.2fx xclock\n", n, (b > 0 ? a / b : 0), (d > 0 ? c / d : 0), (f > 0 ? e / f : 0) }'
  done
}

for config in plain openbox; do
  if [[ -z $only || $only == "$config" ]]; then
    measure "$config"
  fi
done
