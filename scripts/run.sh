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

# In a Plasma Wayland session KWin photographs the screen only for a program that a desktop file
# authorises by its full path: the installed entry names the installed program, so the build
# tree's gets an entry of its own, kept out of the menus.
if [[ $program == queloclock && ${XDG_CURRENT_DESKTOP:-} == *KDE* &&
      ( -n ${WAYLAND_DISPLAY:-} || ${XDG_SESSION_TYPE:-} == wayland ) ]]; then
  entry=${XDG_DATA_HOME:-$HOME/.local/share}/applications/queloclock-source.desktop
  mkdir -p "$(dirname "$entry")"
  exec_path=$(printf '%s' "$exe" | sed 's/[\\&|]/\\&/g')
  { sed "s|^Exec=queloclock\$|Exec=$exec_path|" "$top/data/queloclock.desktop"
    echo "NoDisplay=true"; } >"$entry"
  for sycoca in kbuildsycoca6 kbuildsycoca5; do
    if command -v "$sycoca" >/dev/null; then
      "$sycoca" >/dev/null 2>&1 || true
      break
    fi
  done
  echo "KWin may photograph the screen for $exe: $entry"
fi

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
