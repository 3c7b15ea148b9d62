#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Starts a headless Wayland session with XWayland, its own session bus and, where the session has
# one, its screenshot service, and keeps it until it is sent SIGTERM.
#   wayland_session.sh sway|mutter|kwin FOLDER
# FOLDER is an empty folder of the caller's. Once the session is ready the script writes
#   FOLDER/session.env   NAME=VALUE lines a program in the session needs (DISPLAY, ...)
#   FOLDER/in-session    runs its arguments as the session's user (the caller's own, or when the
#                        caller is root an unprivileged one, as compositors want)
# and when the session cannot start on this machine, FOLDER/skip with the reason instead.
set -uo pipefail
kind=${1:?session kind}
folder=${2:?folder}
folder=$(cd "$folder" && pwd)
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

skip() {
  echo "$*" >"$folder/skip"
  exit 0
}

# What runs inside: as the session's user, with the session's bus.
if [[ ${3:-} == --inside ]]; then
  export HOME=$folder/home XDG_RUNTIME_DIR=$folder/run XDG_CONFIG_HOME=$folder/home/.config
  export XDG_DATA_HOME=$folder/home/.local/share
  unset DISPLAY WAYLAND_DISPLAY SWAYSOCK I3SOCK XDG_CURRENT_DESKTOP XDG_SESSION_TYPE
  pids=()
  # Some compositors take their time over SIGTERM, or ignore it while they shut down: they have
  # three seconds before they are killed, a span of its own, as no state is waited for.
  finish() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for ((i = 0; i < 60; i++)); do
      kill -0 "${pids[@]}" 2>/dev/null || break
      sleep 0.05
    done
    for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null; done
    wait 2>/dev/null
  }
  trap finish EXIT
  trap 'exit 143' TERM INT

  # Runs a program of the session in the background without the passwd wrapper, which some of
  # them do not bear; $! is then the program's own pid.
  plain() { exec env -u LD_PRELOAD -u NSS_WRAPPER_PASSWD -u NSS_WRAPPER_GROUP "$@"; }

  wait_for_name() {
    for ((i = 0; i < 600; i++)); do
      dbus-send --session --print-reply --dest=org.freedesktop.DBus / \
        org.freedesktop.DBus.NameHasOwner "string:$1" 2>/dev/null | grep -q 'boolean true' &&
        return 0
      sleep 0.05
    done
    return 1
  }

  dbus-daemon --session --nofork --address="unix:path=$XDG_RUNTIME_DIR/bus" \
    >"$folder/dbus.log" 2>&1 &
  pids+=($!)
  export DBUS_SESSION_BUS_ADDRESS=unix:path=$XDG_RUNTIME_DIR/bus
  for ((i = 0; i < 600; i++)); do
    [[ -S $XDG_RUNTIME_DIR/bus ]] && break
    sleep 0.05
  done
  [[ -S $XDG_RUNTIME_DIR/bus ]] || skip "the session bus did not start: $(tail -n3 "$folder/dbus.log")"

  case $kind in
    sway)
      export XDG_CURRENT_DESKTOP=sway
      cat >"$folder/sway.config" <<EOF
output HEADLESS-1 mode 1920x1080 position 0 0
xwayland enable
default_border pixel 2
exec env > "$folder/compositor.env"
EOF
      WLR_BACKENDS=headless WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 \
        sway -c "$folder/sway.config" >"$folder/compositor.log" 2>&1 &
      ;;
    mutter)
      export XDG_CURRENT_DESKTOP=GNOME
      plain mutter --headless --wayland --virtual-monitor 1920x1080 \
        >"$folder/compositor.log" 2>&1 &
      ;;
    kwin)
      export XDG_CURRENT_DESKTOP=KDE KDE_FULL_SESSION=true
      printf '#!/bin/sh\nenv > "%s/compositor.env"\n' "$folder" >"$folder/bin/dump-env"
      chmod 755 "$folder/bin/dump-env"
      # It lets the X clients of its user in by name: it needs the passwd wrapper.
      "$folder/bin/kwin_wayland" --virtual --xwayland --width 1920 --height 1080 \
        "$folder/bin/dump-env" >"$folder/compositor.log" 2>&1 &
      ;;
  esac
  pids+=($!)
  compositor=$!
  export XDG_SESSION_TYPE=wayland

  # The compositor's Wayland socket, then its X server.
  socket=
  for ((i = 0; i < 600; i++)); do
    kill -0 "$compositor" 2>/dev/null || break
    socket=$(cd "$XDG_RUNTIME_DIR" && ls wayland-* 2>/dev/null | grep -v '\.lock$' | head -n1)
    [[ -n $socket ]] && break
    sleep 0.05
  done
  [[ -n $socket ]] || skip "$kind did not start: $(tail -n3 "$folder/compositor.log")"
  export WAYLAND_DISPLAY=$socket

  display=
  case $kind in
    sway | kwin)
      # What the compositor hands the programs it starts.
      for ((i = 0; i < 600; i++)); do
        [[ -s $folder/compositor.env ]] && break
        sleep 0.05
      done
      display=$(sed -n 's/^DISPLAY=//p' "$folder/compositor.env" 2>/dev/null)
      auth=$(sed -n 's/^XAUTHORITY=//p' "$folder/compositor.env" 2>/dev/null)
      [[ -z $auth ]] || export XAUTHORITY=$auth
      [[ $kind != sway ]] || export SWAYSOCK=$(sed -n 's/^SWAYSOCK=//p' "$folder/compositor.env")
      ;;
    mutter)
      for ((i = 0; i < 600; i++)); do
        display=$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$folder/compositor.log")
        [[ -n $display ]] && break
        sleep 0.05
      done
      auth=$(ls "$XDG_RUNTIME_DIR"/.mutter-Xwaylandauth.* 2>/dev/null | head -n1)
      [[ -z $auth ]] || export XAUTHORITY=$auth
      ;;
  esac
  [[ -n $display ]] || skip "$kind started no XWayland: $(tail -n3 "$folder/compositor.log")"
  export DISPLAY=$display
  for ((i = 0; i < 600; i++)); do
    xdpyinfo >/dev/null 2>&1 && break
    sleep 0.05
  done
  xdpyinfo >/dev/null 2>&1 || skip "$kind's XWayland on $DISPLAY did not answer"
  # The tests look at the X windows from outside the session, as root where they run as root.
  [[ -z ${CLOCKS_SESSION_GUEST:-} ]] || xhost "+si:localuser:$CLOCKS_SESSION_GUEST" >/dev/null

  # The screenshot portal, after the sound and video server that its screen casts need.
  if [[ $kind == sway ]]; then
    plain pipewire >"$folder/pipewire.log" 2>&1 &
    pids+=($!)
    for ((i = 0; i < 600; i++)); do
      [[ -S $XDG_RUNTIME_DIR/pipewire-0 ]] && break
      sleep 0.05
    done
    plain wireplumber >"$folder/wireplumber.log" 2>&1 &
    pids+=($!)
    # The portal offers only what the backends on the bus offer when it starts.
    plain /usr/libexec/xdg-desktop-portal-wlr >"$folder/portal-wlr.log" 2>&1 &
    pids+=($!)
    wait_for_name org.freedesktop.impl.portal.desktop.wlr ||
      skip "xdg-desktop-portal-wlr did not start: $(tail -n3 "$folder/portal-wlr.log")"
    # The portal photographs the screen without asking only for a program the user allowed
    # once, in a dialog of an Access backend: GTK's.
    plain /usr/libexec/xdg-desktop-portal-gtk >"$folder/portal-gtk.log" 2>&1 &
    pids+=($!)
    wait_for_name org.freedesktop.impl.portal.desktop.gtk ||
      skip "xdg-desktop-portal-gtk did not start: $(tail -n3 "$folder/portal-gtk.log")"
    plain /usr/libexec/xdg-desktop-portal >"$folder/portal.log" 2>&1 &
    pids+=($!)
    wait_for_name org.freedesktop.portal.Desktop ||
      skip "xdg-desktop-portal did not start: $(tail -n3 "$folder/portal.log")"
  fi

  {
    for name in DISPLAY XAUTHORITY WAYLAND_DISPLAY XDG_RUNTIME_DIR DBUS_SESSION_BUS_ADDRESS SWAYSOCK \
      XDG_CURRENT_DESKTOP XDG_SESSION_TYPE; do
      [[ -n ${!name:-} ]] && echo "$name=${!name}"
    done
  } >"$folder/session.env.part"
  mv "$folder/session.env.part" "$folder/session.env"
  wait "$compositor"
  exit 0
fi

# What runs outside: the session's user, then the session as that user.
case $kind in
  sway) needs=(sway xdpyinfo xhost pipewire wireplumber /usr/libexec/xdg-desktop-portal
    /usr/libexec/xdg-desktop-portal-wlr /usr/libexec/xdg-desktop-portal-gtk) ;;
  mutter) needs=(mutter xdpyinfo xhost) ;;
  kwin) needs=(kwin_wayland xdpyinfo xhost) ;;
  *) echo "wayland_session.sh: unknown session $kind" >&2; exit 2 ;;
esac
for program in "${needs[@]}"; do
  command -v "$program" >/dev/null || skip "$program is not installed"
done
mkdir -p "$folder/home" "$folder/run" "$folder/bin"
chmod 700 "$folder/run"
if [[ $kind == kwin ]]; then
  # KWin's binary carries a file capability that a container may not grant; a copy without it
  # runs, and KWin wants its name to end in kwin_wayland.
  cp "$(command -v kwin_wayland)" "$folder/bin/kwin_wayland"
fi

as_user=()
if [[ $(id -u) -eq 0 ]]; then
  wrapper=$(ls /usr/lib/*/libnss_wrapper.so 2>/dev/null | head -n1)
  [[ -n $wrapper ]] || skip "libnss-wrapper is not installed: no unprivileged user to run $kind as"
  uid=4242
  printf 'root:x:0:0:root:/root:/bin/sh\nclocktest:x:%s:%s:clock tests:%s:/bin/sh\n' \
    "$uid" "$uid" "$folder/home" >"$folder/passwd"
  printf 'root:x:0:\nclocktest:x:%s:\n' "$uid" >"$folder/group"
  chown -R "$uid:$uid" "$folder"
  as_user=(env CLOCKS_SESSION_GUEST=root LD_PRELOAD="$wrapper" NSS_WRAPPER_PASSWD="$folder/passwd"
    NSS_WRAPPER_GROUP="$folder/group"
    setpriv --reuid="$uid" --regid="$uid" --clear-groups --)
fi
# The session's programs run without the passwd wrapper, which not every one of them bears.
# What is preloaded (a faked time of day, say) is preloaded into the program, not into setpriv.
{
  echo '#!/bin/sh'
  echo 'preload=${LD_PRELOAD:-}'
  echo 'unset LD_PRELOAD FAKETIME_SHARED'
  printf 'exec'
  [[ -z ${uid:-} ]] || printf ' setpriv --reuid=%s --regid=%s --clear-groups --' "$uid" "$uid"
  echo ' env ${preload:+LD_PRELOAD="$preload"} "$@"'
} >"$folder/in-session"
chmod 755 "$folder/in-session"

"${as_user[@]}" bash "${BASH_SOURCE[0]}" "$kind" "$folder" --inside &
inside=$!
trap 'kill "$inside" 2>/dev/null; wait "$inside"; exit 0' TERM INT
wait "$inside"
