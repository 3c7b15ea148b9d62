#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the tests of scripts/test.sh's step 2 on a loaded machine, as CI meets it when other work
# shares it: stress-ng keeps one CPU worker per processor busy for the whole run, and the suite
# runs ROUNDS times in a row beside it. Prints each round's wall time; stops at the first round
# that fails, and fails with it.
#   scripts/stress-test.sh [--rounds N] [CTEST-ARGUMENTS]   (default 1 round, -j <processors>)
#   scripts/stress-test.sh --rounds 3 -j 8
#   scripts/stress-test.sh -R e2e                           only the end-to-end tests
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

rounds=1
if [[ ${1:-} == --rounds ]]; then
  rounds=${2:?--rounds needs a number}
  shift 2
fi
(($#)) || set -- -j "$(nproc)"

# Set up and build before the load starts; the runs below find everything built.
"$top/scripts/setup.sh" --tests

stress-ng --cpu "$(nproc)" --timeout 0 --quiet &
stress=$!
trap 'kill "$stress" 2>/dev/null || true; wait "$stress" 2>/dev/null || true' EXIT

for ((round = 1; round <= rounds; round++)); do
  echo "== Round $round of $rounds, beside stress-ng --cpu $(nproc)"
  started=$SECONDS
  status=0
  "$top/scripts/test.sh" "$@" || status=$?
  echo "== Round $round: $((SECONDS - started)) s, $( ((status == 0)) && echo passed || echo FAILED)"
  ((status == 0)) || exit "$status"
done
