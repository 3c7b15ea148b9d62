#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a clock again and again as the only client of an X server that resets whenever its last
# client leaves, as a bare Xvfb or an XWayland started with -terminate does. Each start must
# either run on or say in one line that it cannot open the display and exit with 1; it must never
# abort. Prints the count of each outcome; fails on any other end.
#   bench/soak/resetting_x.sh [program] [starts]   (default lomarclock, 150; needs build/bin)
set -uo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
program=${1:-lomarclock}
starts=${2:-150}
bin=${BUILD:-$top/build}/bin

work=$(mktemp -d)
fd_file=$work/display
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$fd_file" 2>/dev/null &
server=$!
trap 'kill $server 2>/dev/null; wait $server 2>/dev/null; rm -rf "$work"' EXIT
for ((i = 0; i < 200; i++)); do
  [[ -s $fd_file ]] && break
  sleep 0.05
done
export DISPLAY=:$(head -n1 "$fd_file")

running=0
refused=0
other=0
for ((i = 1; i <= starts; i++)); do
  home=$work/home$i
  mkdir -p "$home/run" && chmod 700 "$home/run"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run \
    "$bin/$program" 2>"$home/stderr" &
  pid=$!
  sleep 1.5
  if kill -0 "$pid" 2>/dev/null; then
    ((running++))
    kill "$pid"
    wait "$pid" 2>/dev/null
  else
    wait "$pid"
    status=$?
    if ((status == 1)) && grep -q "cannot open display" "$home/stderr"; then
      ((refused++))
    else
      ((other++))
      echo "start $i ended with status $status:" >&2
      cat "$home/stderr" >&2
    fi
  fi
  # Long enough for the server to finish its reset before the next start.
  sleep 0.3
done
echo "$program: $running of $starts starts ran, $refused said the display cannot be opened," \
  "$other ended otherwise"
((other == 0))
