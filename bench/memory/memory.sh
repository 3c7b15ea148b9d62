#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Resident memory of the clocks: each alone on a private Xvfb of SIZE, at its start and, for
# queloclock, after each of SHOWS shows played with `queloclock --show N` (hours 1, 2, ... in
# turn). Prints the RSS and the clock's own anonymous memory in MB, and the growth since the
# start; an empty Qt widget's figure is the anchor to compare with.
#   bench/memory/memory.sh [--size WxH] [--shows N]
# Needs build/bin/queloclock and build/bin/lomarclock.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
size=3840x2160
shows=10
while (($#)); do
  case $1 in
  --size) size=$2; shift 2 ;;
  --shows) shows=$2; shift 2 ;;
  *) echo "usage: $0 [--size WxH] [--shows N]" >&2; exit 2 ;;
  esac
done
source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT

rss_mb() { awk '/^VmRSS/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }
anon_mb() { awk '/^RssAnon/ { printf "%.1f", $2 / 1024 }' /proc/"$1"/status; }
# Waits until a process's resident memory has stopped changing for a second.
settled() {
  local pid=$1 last= now i
  for ((i = 0; i < 60; i++)); do
    now=$(rss_mb "$pid")
    [[ $now == "$last" ]] && return 0
    last=$now
    sleep 1
  done
}
report() { printf '%-28s RSS %7s MB  anonymous %7s MB\n' "$1" "$(rss_mb "$2")" "$(anon_mb "$2")"; }

fresh_home() {
  home=$(mktemp -d)
  server_dirs+=("$home")
  mkdir -p "$home/.config" "$home/run"
  chmod 700 "$home/run"
}
# Runs a command in the clock's home; in the background, its pid is the command's own.
run_clock() {
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run "$@"
}
start_clock() {
  (export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run && exec "$@") &
}

echo "== queloclock on $size"
start_xvfb "${size}x24"
fresh_home
trace=$home/shows.trace
QUELOCLOCK_SHOW_TRACE=$trace start_clock "$top/build/bin/queloclock" 2>/dev/null
clock=$!
server_pids+=("$clock")
settled "$clock"
report "at start" "$clock"
start_rss=$(rss_mb "$clock")
for ((n = 1; n <= shows; n++)); do
  hour=$(((n - 1) % 12 + 1))
  run_clock "$top/build/bin/queloclock" --show "$hour" 2>/dev/null
  # Each show played appends its replay line to the trace when it ends.
  for ((i = 0; i < 600; i++)); do
    [[ -f $trace ]] && (($(grep -c '^# showtrace' "$trace") >= n)) && break
    sleep 0.1
  done
  settled "$clock"
  report "after show $n (hour $hour)" "$clock"
done
awk -v n="$shows" -v a="$start_rss" -v b="$(rss_mb "$clock")" \
  'BEGIN { printf "growth after %d shows: %.1f MB\n", n, b - a }'
kill "$clock"
wait "$clock" 2>/dev/null || true
stop_servers
server_pids=()

echo "== lomarclock"
start_xvfb 1024x768x24
fresh_home
start_clock "$top/build/bin/lomarclock" 2>/dev/null
clock=$!
server_pids+=("$clock")
settled "$clock"
report "at start" "$clock"
