# SPDX-License-Identifier: MIT
# Starts and stops the private X and sound servers of a run or a test run.
# Source it; call stop_servers on exit.

server_pids=()
server_dirs=()

# How long a start waits for a server it expects: the tests' one limit for a state, long enough
# for a machine loaded with other work and no cost on a quiet one.
state_wait_seconds=30

# Runs the command every twentieth of a second until it succeeds; fails when it has not within
# the state wait.
wait_until() {
  local end=$((SECONDS + state_wait_seconds))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

start_xvfb() {
  local screen=${1:-1024x768x24}
  local fd_file
  fd_file=$(mktemp)
  # -s 0: the server never blanks by itself, which a clock takes for a screensaver running.
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset -dpi 96 -s 0 3>"$fd_file" 2>/dev/null &
  server_pids+=($!)
  wait_until test -s "$fd_file"
  export DISPLAY=:$(head -n1 "$fd_file")
  rm -f "$fd_file"
  [[ $DISPLAY != : ]] || { echo "Xvfb did not start within $state_wait_seconds s" >&2; return 1; }
}

# A PulseAudio server of our own with a null sink "testsink" as the default sink, kept warm by a
# silent stream so that recordings of its monitor start at once.
start_pulseaudio() {
  local dir
  dir=$(mktemp -d)
  server_dirs+=("$dir")
  export PULSE_RUNTIME_PATH=$dir/run PULSE_STATE_PATH=$dir/state PULSE_CONFIG_PATH=$dir/config
  export PULSE_SERVER=unix:$dir/run/native
  mkdir -p "$PULSE_RUNTIME_PATH" "$PULSE_STATE_PATH" "$PULSE_CONFIG_PATH"
  # Without the display and a bus: with a display and no bus, the server has one autolaunched,
  # which outlives it.
  env -u DISPLAY DBUS_SESSION_BUS_ADDRESS=disabled: \
    pulseaudio -n --daemonize=no --exit-idle-time=-1 --disallow-exit --use-pid-file=no \
      --log-target=file:"$dir/pulse.log" \
      -L "module-native-protocol-unix socket=$dir/run/native auth-anonymous=1" \
      -L "module-null-sink sink_name=testsink rate=44100 channels=2" \
      -L "module-always-sink" >/dev/null 2>&1 &
  server_pids+=($!)
  wait_until pulseaudio_answers
  pactl set-default-sink testsink 2>/dev/null ||
    { echo "PulseAudio did not start within $state_wait_seconds s" >&2; return 1; }
  pacat --latency-msec=20 </dev/zero >/dev/null 2>&1 &
  server_pids+=($!)
  wait_until null_sink_settled && return 0
  echo "the null sink did not settle on a short latency within $state_wait_seconds s" >&2
  return 1
}

pulseaudio_answers() {
  pactl info >/dev/null 2>&1
}

null_sink_settled() {
  pactl list sinks 2>/dev/null | grep -qE 'Latency: [0-9]{1,4} usec'
}

# A home of its own for a clock, with its settings and runtime folders; sets `home`, and
# stop_servers removes it.
fresh_home() {
  home=$(mktemp -d)
  server_dirs+=("$home")
  mkdir -p "$home/.config" "$home/run"
  chmod 700 "$home/run"
}

stop_servers() {
  local pid
  for pid in "${server_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${server_pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  server_pids=()
  local d
  for d in "${server_dirs[@]}"; do
    rm -rf "$d"
  done
  server_dirs=()
}
