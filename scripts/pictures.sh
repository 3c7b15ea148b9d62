#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Makes the pictures of docs/pictures/ from the real programs on an Xvfb of its own: both clocks,
# their menus and settings dialogs, the version window, and one sheet of a frame of every hourly
# show (each played with "queloclock --show N"), all in Japanese; and both settings dialogs in
# English. Run it again after a change that shows.
#   scripts/pictures.sh            every picture
#   scripts/pictures.sh --english  only the English dialogs
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$top/docs/pictures
"$top/scripts/setup.sh" --tests >/dev/null

source "$top/scripts/lib/servers.sh"
trap stop_servers EXIT
home=$(mktemp -d)
server_dirs+=("$home")
export HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_CONFIG_HOME" "$XDG_RUNTIME_DIR" "$out"
chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM WAYLAND_DISPLAY LANGUAGE LC_ALL LC_MESSAGES
# The programs' own texts, Japanese, unless a picture asks for English.
export LANG=C.UTF-8
english=(env LANG=en_US.UTF-8)
work=$home/frames
mkdir -p "$work"

# The clocks run at ten past ten, the time clock pictures show.
faketime_library=$(ls /usr/lib/*/faketime/libfaketime.so.1 | head -n1)
at_ten_past_ten=(env LD_PRELOAD="$faketime_library" FAKETIME="@$(date +%F) 10:10:36"
  NO_FAKE_STAT=1 FAKETIME_DONT_FAKE_MONOTONIC=1)

# Waits up to 10 s for the program to show at least the given number of windows.
wait_for_windows() {
  local pid=$1 count=$2 i
  for ((i = 0; i < 100; i++)); do
    (($(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l) >= count)) && return 0
    sleep 0.1
  done
  echo "the program $pid showed fewer than $count windows" >&2
  return 1
}

# The geometry WxH+X+Y of the program's largest visible window.
largest_window() {
  local pid=$1 id best="" area=0
  for id in $(xdotool search --onlyvisible --pid "$pid" 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    if ((WIDTH * HEIGHT > area)); then
      area=$((WIDTH * HEIGHT))
      best="${WIDTH}x${HEIGHT}+${X}+${Y}"
    fi
  done
  echo "$best"
}

# Saves a part of the screen (WxH+X+Y) as a small PNG.
shoot() {
  local geometry=$1 file=$2
  shift 2
  import -display "$DISPLAY" -window root -crop "$geometry" +repage "$@" -strip \
    -define png:compression-level=9 "$file"
}

# Saves the menu that opens at the pointer, then closes it.
shoot_menu() {
  local pid=$1 file=$2 before
  before=$(xdotool search --onlyvisible --pid "$pid" | wc -l)
  xdotool click 3
  wait_for_windows "$pid" $((before + 1))
  sleep 0.5
  local menu=""
  for id in $(xdotool search --onlyvisible --pid "$pid"); do
    eval "$(xdotool getwindowgeometry --shell "$id")"
    # The menu is the window that stands at the pointer and is wider than a ball.
    if ((WIDTH > 60 && HEIGHT > 40 && WIDTH < 400)); then menu="${WIDTH}x${HEIGHT}+${X}+${Y}"; fi
  done
  [[ -n $menu ]] || { echo "no menu opened" >&2; return 1; }
  shoot "$menu" "$file"
  xdotool key Escape
  sleep 0.5
}

start_xvfb 800x600x24
xsetroot -solid '#4f7aa8'

# --- Both settings dialogs in English, opened by the menus' English access key.
"${at_ten_past_ten[@]}" "${english[@]}" "$top/build/bin/queloclock" 2>"$home/queloclock-en.log" &
quelo=$!
server_pids+=("$quelo")
wait_for_windows "$quelo" 15
sleep 2
xdotool mousemove 376 286 click 3
sleep 0.8
xdotool key s
sleep 2.5
shoot "$(largest_window "$quelo")" "$out/queloclock-settings-en.png"
# Ended before the Japanese clock starts, which would otherwise find it running.
kill "$quelo"
wait "$quelo" || true
"${at_ten_past_ten[@]}" "${english[@]}" "$top/build/bin/lomarclock" 2>"$home/lomarclock-en.log" &
lomar=$!
server_pids+=("$lomar")
wait_for_windows "$lomar" 1
sleep 2
IFS='x+' read -r w h x y <<<"$(largest_window "$lomar")"
xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 3
sleep 0.8
xdotool key s
sleep 2.5
shoot "$(largest_window "$lomar")" "$out/lomarclock-settings-en.png"
kill "$lomar"
wait "$lomar" || true
if [[ ${1:-} == --english ]]; then
  du -ch "$out"/*-en.png | tail -n1
  exit 0
fi

# --- The ball clock, centred on the screen with the default settings, but for a longer show, so
# that each show is well under way when its frames are taken.
mkdir -p "$XDG_CONFIG_HOME/Quelo_Clock"
printf '[Setting]\nM_Loop=" 30"\n' >"$XDG_CONFIG_HOME/Quelo_Clock/Quelo_Clock.ini"
"${at_ten_past_ten[@]}" "$top/build/bin/queloclock" 2>"$home/queloclock.log" &
quelo=$!
server_pids+=("$quelo")
wait_for_windows "$quelo" 15
sleep 2
shoot 180x180+310+210 "$out/queloclock.png"

# The hour ball at ten past ten stands 425 twips (28 pixels) from the centre towards ten o'clock.
xdotool mousemove 376 286
shoot_menu "$quelo" "$out/queloclock-menu.png"
xdotool mousemove 376 286 click 3
sleep 0.8
xdotool key m
sleep 2.5
shoot "$(largest_window "$quelo")" "$out/queloclock-settings.png"
xdotool key Escape
sleep 1
xdotool mousemove 376 286 click 3
sleep 0.8
xdotool key v
# Into the pause after the three title lines have been written.
sleep 3.5
shoot 800x600+0+0 "$out/queloclock-version.png" -resize 50%
sleep 4

# --- Every hourly show, played on demand: a frame of each, well after its opening, on one sheet.
sheet=()
for hour in $(seq 1 12); do
  "${at_ten_past_ten[@]}" "$top/build/bin/queloclock" --show "$hour"
  for ((i = 0; i < 100; i++)); do
    [[ $(largest_window "$quelo") == 800x600+0+0 ]] && break
    sleep 0.1
  done
  # Past the iris and the opening effect.
  sleep 9.5
  shoot 800x600+0+0 "$work/show-$hour.png" -resize 50%
  sheet+=(-label "hour $hour" "$work/show-$hour.png")
  [[ $hour != 9 ]] || convert "$work/show-$hour.png" -colors 64 -strip \
    -define png:compression-level=9 "$out/show.png"
  xdotool mousemove 5 5 click 1
  for ((i = 0; i < 100; i++)); do
    [[ $(largest_window "$quelo") != 800x600+0+0 ]] && break
    sleep 0.1
  done
  sleep 1
done
montage "${sheet[@]}" -tile 3x4 -geometry +4+4 -background '#404040' -fill white \
  -font /usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf -pointsize 16 \
  -colors 64 -strip -define png:compression-level=9 "$out/shows.png"
kill "$quelo"

# --- The pendulum clock, its menu and its settings dialog.
"${at_ten_past_ten[@]}" "$top/build/bin/lomarclock" 2>"$home/lomarclock.log" &
lomar=$!
server_pids+=("$lomar")
wait_for_windows "$lomar" 1
sleep 2
clock=$(largest_window "$lomar")
shoot "$clock" "$out/lomarclock.png"
# The middle of the dial, a little above the window's middle.
IFS='x+' read -r w h x y <<<"$clock"
xdotool mousemove $((x + w / 2)) $((y + h / 3))
shoot_menu "$lomar" "$out/lomarclock-menu.png"
xdotool mousemove $((x + w / 2)) $((y + h / 3)) click 3
sleep 0.8
xdotool key m
sleep 2.5
shoot "$(largest_window "$lomar")" "$out/lomarclock-settings.png"
kill "$lomar"

du -ch "$out"/*.png | tail -n1
