#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up, builds and starts queloclock; with the argument "lomar", lomarclock.
# Without a DISPLAY it starts its own Xvfb, saves a screenshot a few seconds after start-up,
# prints where, and keeps the clock running until interrupted.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh"

program=queloclock
case ${1:-} in
  "" | quelo | queloclock) ;;
  lomar | lomarclock) program=lomarclock ;;
  *) echo "usage: $0 [quelo|lomar]" >&2; exit 2 ;;
esac
exe=$top/build/bin/$program
[[ -x $exe ]] || { echo "$program is not built" >&2; exit 1; }

if [[ -n ${DISPLAY:-} ]]; then
  exec "$exe"
fi

source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT
trap 'exit 130' INT TERM
start_xvfb 1024x768x24
"$exe" &
clock=$!
server_pids+=("$clock")
sleep 4
shot=${TMPDIR:-/tmp}/$program-$(date +%Y%m%d-%H%M%S).png
import -display "$DISPLAY" -window root "$shot"
echo "Screenshot of the desktop: $shot"
echo "$program runs on the virtual display $DISPLAY; press Ctrl+C to stop."
wait "$clock"
