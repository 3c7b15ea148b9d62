#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests of scripts/test.sh's step 2 on a loaded machine, as CI meets it when other work
# shares it: stress-ng keeps LOAD CPU workers per processor busy for the whole run, and the suite
# runs ROUNDS times in a row beside it. Prints each round's wall time; stops at the first round
# that fails, and fails with it.
# With --stall, each clock program the tests start is also stopped for that many seconds as soon
# as a watcher sees it (SIGSTOP, then SIGCONT), as on a machine too busy to run it: the slow start
# that a fair share of the processors seldom gives.
#   scripts/stress-test.sh [--rounds N] [--load LOAD] [--stall SECONDS] [CTEST-ARGUMENTS]
#                                          (default 1 round, LOAD 1, CTest -j <processors>)
#   scripts/stress-test.sh --rounds 3 -j 8
#   scripts/stress-test.sh --load 3 -R e2e  only the end-to-end tests, three workers a processor
#   scripts/stress-test.sh --stall 5 -R e2e
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rounds=1
load=1
stall=
while (($#)); do
  case $1 in
    --rounds) rounds=${2:?--rounds needs a number}; shift 2 ;;
    --load) load=${2:?--load needs a number}; shift 2 ;;
    --stall) stall=${2:?--stall needs a number of seconds}; shift 2 ;;
    *) break ;;
  esac
done
workers=$((load * $(nproc)))
(($#)) || set -- -j "$(nproc)"

# Set up and build before the load starts; the runs below find everything built.
"$top/scripts/setup.sh" --tests

# Stops each new process of this build's clocks for the given span; a process is known by its
# id and its start time, as ids come round again.
stall_clocks() {
  local -A seen=()
  local pid key
  while true; do
    for pid in $(pgrep -f "^$top/build/bin/(queloclock|lomarclock)( |\$)"); do
      key=$pid:$(cut -d' ' -f22 "/proc/$pid/stat" 2>/dev/null)
      [[ -z ${seen[$key]:-} ]] || continue
      seen[$key]=1
      kill -STOP "$pid" 2>/dev/null && { sleep "$stall"; kill -CONT "$pid" 2>/dev/null; } &
    done
    sleep 0.02
  done
}

helpers=()
stop_helpers() {
  local pid
  for pid in "${helpers[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}
trap stop_helpers EXIT
stress-ng --cpu "$workers" --timeout 0 --quiet &
helpers+=($!)
if [[ -n $stall ]]; then
  stall_clocks &
  helpers+=($!)
fi

for ((round = 1; round <= rounds; round++)); do
  echo "== Round $round of $rounds, beside stress-ng --cpu $workers" \
    "${stall:+and each clock stopped ${stall} s at its start}"
  started=$SECONDS
  status=0
  "$top/scripts/test.sh" "$@" || status=$?
  echo "== Round $round: $((SECONDS - started)) s, $( ((status == 0)) && echo passed || echo FAILED)"
  ((status == 0)) || exit "$status"
done
