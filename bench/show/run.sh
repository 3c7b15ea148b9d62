#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the show benchmark on a private Xvfb of 3840 x 2160, counting the X server's CPU as well.
# The hour shows play at the stage's frame pacing: a whole run takes about six minutes;
# --benchmark_filter=hour:5/ plays one show; --paced plays only the shows at the stage's pacing
# (about as long). The closing table gives per show and screen size the client CPU of a frame
# (mean, 99th percentile, worst) and the wall-clock interval between presented frames (mean and
# 99th percentile), which the stage's pacing holds at about 17 ms.
#   bench/show/run.sh [--paced] [benchmark options]   (needs build/bin/show_bench, or BUILD=<folder>)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=${BUILD:-$top/build}
source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT
unset DISPLAY
start_xvfb 3840x2160x24
export XVFB_PID=${server_pids[-1]}
args=()
for arg in "$@"; do
  if [[ $arg == --paced ]]; then
    args+=(--benchmark_filter='BM_HourShowPresented.*/paced')
  else
    args+=("$arg")
  fi
done
QT_QPA_PLATFORM=xcb "$build/bin/show_bench" "${args[@]}"
