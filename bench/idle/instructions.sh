#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Instructions a clock spends idle, counted by callgrind: unlike CPU time they do not depend on
# what else the machine does, so that a change to the idle work shows even on a loaded machine.
# The clock (lomarclock by default) runs alone on a private Xvfb under valgrind; after a warm-up
# of WARMUP seconds (70 by default: lomarclock's server then keeps every picture of its pendulum)
# the counts are zeroed, and after SECONDS more (60 by default) they are written out. Prints the
# total per minute and the functions of the project's own code that take at least 1% of it,
# with what they call. Only the client's user-space instructions count: not the kernel's work for
# its wakeups and requests, nor the X server's.
#   bench/idle/instructions.sh [--program lomarclock|queloclock] [--warmup S] [--seconds S]
# Needs valgrind and build/bin/<program>.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=lomarclock
warmup=70
seconds=60
usage="usage: $0 [--program lomarclock|queloclock] [--warmup S] [--seconds S]"
while (($#)); do
  case $1 in
  --program) program=$2; shift 2 ;;
  --warmup) warmup=$2; shift 2 ;;
  --seconds) seconds=$2; shift 2 ;;
  *) echo "$usage" >&2; exit 2 ;;
  esac
done
[[ $program == lomarclock || $program == queloclock ]] || { echo "$usage" >&2; exit 2; }
command -v valgrind >/dev/null || { echo "needs valgrind" >&2; exit 1; }
source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT

unset DISPLAY
start_xvfb 1024x768x24
fresh_home
mkdir -p "$home/.config/Quelo_Clock"
# The show is cut, so that a full hour does not disturb.
printf '[Setting]\nCut1=-1\n' >"$home/.config/Quelo_Clock/Quelo_Clock.ini"
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run \
  valgrind --tool=callgrind --callgrind-out-file="$home/callgrind.%p" "$top/build/bin/$program" \
  2>"$home/valgrind.log" &
clock=$!
server_pids+=("$clock")
sleep "$warmup"
callgrind_control -z "$clock" >/dev/null 2>&1
sleep "$seconds"
callgrind_control -d "$clock" >/dev/null 2>&1
# The dump is written by the clock itself, at its next turn of the event loop.
wait_until compgen -G "$home/callgrind.$clock.*" >/dev/null
sleep 1
dump=$(compgen -G "$home/callgrind.$clock.*" | head -n1)
kill "$clock" 2>/dev/null || true
wait "$clock" 2>/dev/null || true

total=$(callgrind_annotate "$dump" 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')
awk -v t="$total" -v s="$seconds" -v p="$program" \
  'BEGIN { printf "%s idle: %.2f million instructions per minute\n", p, t * 60 / s / 1e6 }'
# The project's own functions, named by their file in the source tree, each once.
callgrind_annotate --inclusive=yes --auto=no --threshold=100 "$dump" 2>/dev/null |
  awk -v t="$total" '
    $1 ~ /^[0-9,]+$/ {
      n = $1
      gsub(",", "", n)
      if (n / t < 0.01 || !match($0, /(lomarclock|queloclock|platform|common)\/[^\/ ]*:/)) next
      name = substr($0, RSTART)
      sub(/ \[.*\]$/, "", name)
      if (!seen[name]++) printf "%6.1f%%  %s\n", 100 * n / t, name
    }' | head -n 25
