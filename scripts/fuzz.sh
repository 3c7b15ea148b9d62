#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the libFuzzer targets of tests/fuzz with clang into build-fuzz/ and runs each for a
# short fixed number of runs from its seed corpus. Exits non-zero when a target finds a crash.
#   scripts/fuzz.sh [runs]     (default 500 per target: seconds)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
runs=${1:-500}
build=$top/build-fuzz
targets=(fuzz_chime_table fuzz_clock_settings fuzz_pendulum_settings)

if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCLOCKS_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
fi
cmake --build "$build" --parallel --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen
for target in "${targets[@]}"; do
  # New inputs go to a scratch folder; the seeds in the repository stay as they are.
  mkdir -p "$work/$target"
  "$build/bin/$target" -runs="$runs" -max_len=4096 -artifact_prefix="$work/$target-" \
    "$work/$target" "$top/tests/fuzz/corpus/$target" 2>"$work/$target.log" || {
    cat "$work/$target.log" >&2
    echo "fuzz: $target failed; the input is in $work" >&2
    trap - EXIT
    exit 1
  }
  echo "fuzz: $target: $(grep -Eo 'Done [0-9]+ runs in [0-9]+ second\(s\)' "$work/$target.log")"
done
