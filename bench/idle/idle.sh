#!/usr/bin/env bash
# Idle cost of queloclock (no spin, no show) beside xclock, on one private Xvfb:
# CPU seconds and context switches (all threads) over a minute, and peak RSS.
#   bench/idle/idle.sh [seconds]     (default 60; needs build/bin/queloclock)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
seconds=${1:-60}
source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT
unset DISPLAY
start_xvfb 1024x768x24

home=$(mktemp -d)
server_dirs+=("$home")
mkdir -p "$home/.config/Quelo_Clock"
# Default cuts keep the spins off; the show is cut too, so that a full hour does not disturb.
printf '[Setting]\nCut1=-1\n' >"$home/.config/Quelo_Clock/Quelo_Clock.ini"
HOME=$home XDG_CONFIG_HOME=$home/.config "$top/build/bin/queloclock" &
quelo=$!
server_pids+=("$quelo")
xclock_pid=
if command -v xclock >/dev/null; then
  xclock -analog -update 1 &
  xclock_pid=$!
  server_pids+=("$xclock_pid")
fi
sleep 3

# utime + stime of all threads, in clock ticks; voluntary + involuntary switches of all threads.
cpu_ticks() { cat /proc/"$1"/task/*/stat | awk '{ s += $14 + $15 } END { print s }'; }
switches() {
  cat /proc/"$1"/task/*/status | awk '/ctxt_switches/ { s += $2 } END { print s }'
}
peak_rss_kb() { awk '/VmHWM/ { print $2 }' /proc/"$1"/status; }

declare -A cpu0 sw0
for p in $quelo $xclock_pid; do
  cpu0[$p]=$(cpu_ticks "$p")
  sw0[$p]=$(switches "$p")
done
sleep "$seconds"
hz=$(getconf CLK_TCK)
report() {
  local name=$1 p=$2
  local cpu sw
  cpu=$(awk -v a="${cpu0[$p]}" -v b="$(cpu_ticks "$p")" -v hz="$hz" -v s="$seconds" \
    'BEGIN { printf "%.3f", (b - a) / hz * 60 / s }')
  sw=$(awk -v a="${sw0[$p]}" -v b="$(switches "$p")" -v s="$seconds" \
    'BEGIN { printf "%d", (b - a) * 60 / s }')
  printf '%-11s cpu %7s s/min   switches %6s /min   peak rss %6.1f MB\n' \
    "$name" "$cpu" "$sw" "$(awk -v k="$(peak_rss_kb "$p")" 'BEGIN { print k / 1024 }')"
  eval "${name}_cpu=$cpu ${name}_sw=$sw"
}
report queloclock "$quelo"
if [[ -n $xclock_pid ]]; then
  report xclock "$xclock_pid"
  awk -v a="$queloclock_cpu" -v b="$xclock_cpu" -v c="$queloclock_sw" -v d="$xclock_sw" \
    'BEGIN { printf "ratio      cpu %.2f   switches %.2f\n", (b > 0 ? a / b : 0), (d > 0 ? c / d : 0) }'
fi
