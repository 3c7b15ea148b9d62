#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# A day of full hours in 24 minutes: queloclock on a private Xvfb under libfaketime at 60 times
# speed (timers too), watched by soak_watch, which counts the shows opened per full hour and
# samples resident memory (between shows) and open file descriptors. Prints the figures; fails
# on a crash, an hour without a show, or resident memory growing by more than 2 MB after the
# first hour.
#   bench/soak/soak.sh [hours]     (default 24; needs build/bin/queloclock and soak_watch)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
hours=${1:-24}
speed=60
# Half a faked minute before the first full hour.
start="2026-12-20 00:59:30"

source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT
unset DISPLAY
start_xvfb 1024x768x24

fresh_home
mkdir -p "$home/.config/Quelo_Clock"
# The shortest show, so that each hour's show is over well before the next.
printf '[Setting]\nM_Loop=" 5"\n' >"$home/.config/Quelo_Clock/Quelo_Clock.ini"

# A fixed mmap threshold: freed stage pictures go back to the system at once, so that resident
# memory shows what is held and not what the allocator keeps for later. File times stay real
# (NO_FAKE_STAT): moved, they make fontconfig scan every font again at the start.
HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run MALLOC_MMAP_THRESHOLD_=131072 \
  LD_PRELOAD=/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 \
  FAKETIME="@$start x$speed" FAKETIME_NO_CACHE=1 NO_FAKE_STAT=1 \
  "$top/build/bin/queloclock" 2>"$home/queloclock.log" &
quelo=$!
server_pids+=("$quelo")
start_epoch=$(TZ=${TZ:-} date -d "$start" +%s)

status=0
"$top/build/bin/soak_watch" "$quelo" "$start_epoch" "$speed" "$hours" || status=$?
if ! kill -0 "$quelo" 2>/dev/null; then
  wait "$quelo" || echo "queloclock exit status $?"
fi
if [[ -s $home/queloclock.log ]]; then
  echo "queloclock's log:"
  head -n 20 "$home/queloclock.log"
fi
exit "$status"
