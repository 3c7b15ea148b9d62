#!/usr/bin/env bash
# Sets up and builds with the test packages and runs every test, in parallel: each test program
# that needs X or sound starts an Xvfb or a PulseAudio server of its own. Arguments go to CTest.
# Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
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

cd "$top/build"
ctest --output-on-failure --timeout 900 -j "$(nproc)" "$@"
