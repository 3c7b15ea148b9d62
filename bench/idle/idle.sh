#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Idle cost of both clocks beside `xclock -analog -update 1`, all three in the same run on one
# private Xvfb: CPU run time (schedstat, all threads), context switches (all threads) and RSS.
# Each configuration runs ROUNDS rounds of SECONDS seconds and prints the medians per minute and
# the ratios to xclock; the second configuration runs the same under openbox.
#   bench/idle/idle.sh [--rounds N] [--seconds S] [--only plain|openbox]
# Needs build/bin/queloclock, build/bin/lomarclock and xclock (x11-apps); openbox for the second
# configuration. A full run takes a little over ROUNDS x SECONDS per configuration.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
rounds=5
seconds=60
only=
while (($#)); do
  case $1 in
  --rounds) rounds=$2; shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  --only) only=$2; shift 2 ;;
  *) echo "usage: $0 [--rounds N] [--seconds S] [--only plain|openbox]" >&2; exit 2 ;;
  esac
done
command -v xclock >/dev/null || { echo "needs xclock (x11-apps)" >&2; exit 1; }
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

measure() {
  local config=$1
  unset DISPLAY
  start_xvfb 1024x768x24
  local wm=
  if [[ $config == openbox ]]; then
    command -v openbox >/dev/null || { echo "needs openbox" >&2; return 1; }
    openbox --sm-disable >/dev/null 2>&1 &
    wm=$!
    server_pids+=("$wm")
    sleep 1
  fi
  local home
  home=$(mktemp -d)
  server_dirs+=("$home")
  mkdir -p "$home/.config/Quelo_Clock"
  # Default cuts keep the spins off; the show is cut too, so that a full hour does not disturb.
  printf '[Setting]\nCut1=-1\n' >"$home/.config/Quelo_Clock/Quelo_Clock.ini"
  local -A pid
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home "$top/build/bin/queloclock" &
  pid[queloclock]=$!
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home "$top/build/bin/lomarclock" &
  pid[lomarclock]=$!
  xclock -analog -update 1 &
  pid[xclock]=$!
  server_pids+=("${pid[@]}")
  sleep 5

  local -A cpu sw
  local name round
  for ((round = 1; round <= rounds; round++)); do
    local -A ns0 sw0
    for name in queloclock lomarclock xclock; do
      ns0[$name]=$(run_ns "${pid[$name]}")
      sw0[$name]=$(switches "${pid[$name]}")
    done
    sleep "$seconds"
    for name in queloclock lomarclock xclock; do
      cpu[$name]+="$(awk -v a="${ns0[$name]}" -v b="$(run_ns "${pid[$name]}")" -v s="$seconds" \
        'BEGIN { printf "%.4f", (b - a) / 1e9 * 60 / s }') "
      sw[$name]+="$(awk -v a="${sw0[$name]}" -v b="$(switches "${pid[$name]}")" -v s="$seconds" \
        'BEGIN { printf "%d", (b - a) * 60 / s }') "
    done
    echo "  $config round $round/$rounds done" >&2
  done

  echo "== $config: medians of $rounds rounds of $seconds s, per minute"
  printf '%-11s %10s %10s %9s\n' program "cpu s" switches "rss MB"
  local -A mcpu msw
  for name in queloclock lomarclock xclock; do
    mcpu[$name]=$(tr ' ' '\n' <<<"${cpu[$name]}" | grep . | median)
    msw[$name]=$(tr ' ' '\n' <<<"${sw[$name]}" | grep . | median)
    printf '%-11s %10.3f %10d %9.1f\n' "$name" "${mcpu[$name]}" "${msw[$name]}" \
      "$(awk -v k="$(rss_kb "${pid[$name]}")" 'BEGIN { print k / 1024 }')"
  done
  for name in queloclock lomarclock; do
    awk -v n="$name" -v a="${mcpu[$name]}" -v b="${mcpu[xclock]}" -v c="${msw[$name]}" \
      -v d="${msw[xclock]}" \
      'BEGIN { printf "%-11s cpu %.2fx xclock, switches %.2fx xclock\n", n, (b > 0 ? a / b : 0), (d > 0 ? c / d : 0) }'
  done
  # The clients go before their X server.
  kill "${pid[@]}" 2>/dev/null || true
  wait "${pid[@]}" 2>/dev/null || true
  stop_servers
  server_pids=()
  server_dirs=()
}

for config in plain openbox; do
  if [[ -z $only || $only == "$config" ]]; then
    measure "$config"
  fi
done
