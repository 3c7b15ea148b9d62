#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Resident memory of the clocks: each alone on a private Xvfb of SIZE with a fresh home, at its
# start beside an empty widget of the toolkit's (build/bin/memory_anchor) and the same widget
# showing a line of text, and, for queloclock, after each of SHOWS shows played with
# `queloclock --show N` (hours 1, 2, ... in turn). Prints the RSS and the program's own anonymous
# memory in MB, how far each start lies above the empty widget, the files whose resident pages
# make up most of that (from /proc/PID/smaps), and the growth over the shows.
#   bench/memory/memory.sh [--size WxH] [--shows N]
# Needs build/bin/queloclock, build/bin/lomarclock and build/bin/memory_anchor.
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
figures=$(mktemp -d)
trap 'stop_servers; rm -rf "$figures"' EXIT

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
# Resident kB per mapped file (and [heap], [stack], [anon] for the rest) of a process.
rss_by_file() {
  awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "[anon]" : $6 }
       /^Rss:/ { kb[name] += $2 }
       END { for (n in kb) print n, kb[n] }' /proc/"$1"/smaps | sort
}

# Runs a command in the clock's home; in the background, its pid is the command's own.
run_clock() {
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run "$@"
}
start_clock() {
  (export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run && exec "$@") &
}

# Starts a program alone on its own server and home and keeps its start figures: RSS and
# anonymous MB in $figures/NAME, its resident kB by file in $figures/NAME.files.
start_figures() {
  local name=$1 program
  shift
  start_xvfb "${size}x24"
  fresh_home
  start_clock "$@" 2>/dev/null
  program=$!
  server_pids+=("$program")
  settled "$program"
  echo "$(rss_mb "$program") $(anon_mb "$program")" >"$figures/$name"
  rss_by_file "$program" >"$figures/$name.files"
  stop_servers
}
# The files in which a program holds at least 64 kB more than the empty widget, largest first.
above_anchor_by_file() {
  join -a1 -a2 -e0 -o 0,1.2,2.2 "$figures/anchor.files" "$figures/$1.files" |
    awk '$3 - $2 >= 64 { print $3 - $2, $1 }' | sort -k1,1nr |
    awk '{ printf "    %+6d kB  %s\n", $1, $2 }'
}

echo "== at start, each alone on $size"
start_figures anchor "$top/build/bin/memory_anchor"
start_figures anchor_text "$top/build/bin/memory_anchor" --text
start_figures queloclock "$top/build/bin/queloclock"
start_figures lomarclock "$top/build/bin/lomarclock"
read -r anchor_rss _ <"$figures/anchor"
for name in anchor anchor_text queloclock lomarclock; do
  read -r rss anon <"$figures/$name"
  case $name in
  anchor) label="empty widget" ;;
  anchor_text) label="widget with a line of text" ;;
  *) label=$name ;;
  esac
  awk -v l="$label" -v r="$rss" -v a="$anon" -v base="$anchor_rss" 'BEGIN {
    printf "%-28s RSS %7.1f MB  anonymous %7.1f MB  %+5.1f MB over the empty widget\n", l, r, a,
      r - base }'
done
for name in queloclock lomarclock; do
  echo "  $name above the empty widget, by file:"
  above_anchor_by_file "$name"
done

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
