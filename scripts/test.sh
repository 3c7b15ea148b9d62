#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Sets up and builds with the test packages and checks everything, in this order:
#   1. the format of every C++ source (clang-format, the project's .clang-format);
#   2. every test, in parallel: each test program that needs X or sound starts an Xvfb or a
#      PulseAudio server of its own;
#   3. the tests that run in this process, built again with AddressSanitizer and
#      UndefinedBehaviorSanitizer in build-sanitize/.
#
#   scripts/test.sh                     all three
#   scripts/test.sh CTEST-ARGUMENTS     only the tests of step 2, chosen by CTest, e.g. -R common
#   scripts/test.sh --sanitize [ARGS]   only step 3, CTest arguments as above
# The whole run goes through every step, ends with a summary line per step, and exits non-zero
# when any step failed.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

sanitize_only=0
if [[ ${1:-} == --sanitize ]]; then
  sanitize_only=1
  shift
fi
everything=0
((sanitize_only || $#)) || everything=1

"$top/scripts/setup.sh" --tests

source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT

# Tests never see the real home, display or sound server.
home=$(mktemp -d)
server_dirs+=("$home")
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DISPLAY PULSE_SERVER
jobs=$(nproc)

summary=()
failed=0

# Runs one step, keeps its closing line for the summary, and goes on after a failure.
step() {
  local name=$1
  shift
  local log=$home/step.log
  local outcome=ok
  "$@" 2>&1 | tee "$log" || { outcome=FAILED; failed=1; }
  summary+=("$name: $outcome $(grep -E 'tests passed|files formatted' "$log" | tail -n1 || true)")
}

check_format() {
  echo "== Format of the sources"
  local sources
  mapfile -t sources < <(cd "$top" && find platform common queloclock lomarclock tools tests bench \
    \( -name '*.cpp' -o -name '*.h' \) | sort)
  # Steps run as conditions, where errexit does not hold: each failure returns by itself.
  (cd "$top" && clang-format-14 --dry-run -Werror "${sources[@]}") || return 1
  echo "${#sources[@]} files formatted as .clang-format says"
}

run_tests() {
  echo "== Tests"
  (cd "$top/build" && ctest --output-on-failure --timeout 900 -j "$jobs" "$@")
}

# The end-to-end tests, which start the programs themselves, are left to the normal run; the rest
# run here with the sanitizers, which stop a test at the first fault they find.
run_sanitized_tests() {
  echo "== Tests built with AddressSanitizer and UndefinedBehaviorSanitizer"
  local dir=$top/build-sanitize
  if [[ ! -f $dir/CMakeCache.txt ]]; then
    cmake -S "$top" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCLOCKS_SANITIZE=ON -DCLOCKS_WARNINGS_AS_ERRORS=ON -DBUILD_TESTING=ON \
      -DCLOCKS_BUILD_BENCHMARKS=OFF >/dev/null || return 1
  fi
  cmake --build "$dir" --parallel || return 1
  (
    export ASAN_OPTIONS=detect_leaks=1:detect_stack_use_after_return=1
    export LSAN_OPTIONS=suppressions=$top/tests/sanitizer/lsan.supp:print_suppressions=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    cd "$dir" && ctest --output-on-failure --timeout 900 -j "$jobs" -LE e2e "$@"
  )
}

if ((sanitize_only)); then
  run_sanitized_tests "$@"
elif ((everything)); then
  step "format" check_format
  step "tests" run_tests
  step "sanitized tests" run_sanitized_tests
  step "fuzz" "$top/scripts/fuzz.sh"
  echo "== Summary"
  printf '%s\n' "${summary[@]}"
  exit "$failed"
else
  run_tests "$@"
fi
