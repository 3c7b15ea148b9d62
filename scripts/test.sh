#!/usr/bin/env bash
# Sets up and builds with the test packages, starts a private Xvfb and PulseAudio, runs every
# test, and stops the servers again. Exits non-zero on any failure.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$top/scripts/setup.sh" --tests

source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT
unset DISPLAY
start_xvfb 1024x768x24
start_pulseaudio

# Tests never see the real home.
home=$(mktemp -d)
server_dirs+=("$home")
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"

(($#)) || "$top/scripts/fuzz.sh"
cd "$top/build"
ctest --output-on-failure --timeout 900 "$@"
