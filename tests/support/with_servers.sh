#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs one test program with servers of its own, so that tests running at once share no display,
# pointer, focus, clipboard or sound sink.
#   with_servers.sh [--x] [--sound] -- program [arguments]
#   --x      a private Xvfb (DISPLAY)
#   --sound  a private PulseAudio server with a warm null sink as the default sink
# Without --sound the program sees no sound server at all, so that nothing starts one for it.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/../../scripts/lib/servers.sh"

want_x=0
want_sound=0
while (($#)); do
  case $1 in
    --x) want_x=1 ;;
    --sound) want_sound=1 ;;
    --) shift; break ;;
    *) echo "with_servers.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

test_pid=
finish() {
  [[ -z $test_pid ]] || kill "$test_pid" 2>/dev/null
  stop_servers
}
trap finish EXIT
trap 'exit 143' TERM INT

unset DISPLAY
if ((want_x)); then
  start_xvfb 1024x768x24 || exit 1
fi
if ((want_sound)); then
  start_pulseaudio || exit 1
else
  quiet=$(mktemp -d)
  server_dirs+=("$quiet")
  export PULSE_SERVER=unix:$quiet/no-sound-server
fi

"$@" &
test_pid=$!
wait "$test_pid"
status=$?
test_pid=
exit "$status"
