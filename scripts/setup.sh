#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs the Debian packages that are missing, then configures and builds into build/.
#   scripts/setup.sh          what the programs need; builds the two programs
#   scripts/setup.sh --tests  that, plus what the tests need; builds everything
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-multimedia-dev libgl-dev qt6-qpa-plugins libqt6multimedia6 libxcb1-dev
  libsndfile1-dev qt6-translations-l10n qt6-l10n-tools
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good
  fonts-ipafont-gothic fonts-liberation2 libxcb-render0-dev libxcb-shape0-dev
  libxcb-shm0-dev libxcb-icccm4-dev libxcb-ewmh-dev libxcb-screensaver0-dev
  librsvg2-bin
  xvfb xauth x11-apps imagemagick
)
if [[ ${1:-} == --tests ]]; then
  packages+=(
    libgtest-dev googletest libbenchmark-dev libx11-dev libxext-dev libxfixes-dev clang-format-14
    pulseaudio pulseaudio-utils sox libfaketime faketime xdotool x11-utils wmctrl openbox
    desktop-file-utils appstream dpkg-dev file weston xwayland x11-xserver-utils xclip
    clang-14 libclang-rt-14-dev stress-ng valgrind
    debhelper lintian libsndfile1-dev libsndfile1 qt6-translations-l10n debootstrap
    vorbis-tools opus-tools flac lame
    dbus kwin-x11 mutter xfwm4 xfce4-panel icewm i3-wm fluxbox feh metacity
    bspwm xmonad dwm herbstluftwm spectrwm awesome
    plasma-desktop xfdesktop4 marco mate-panel caja mate-settings-daemon-common lxqt-panel
    pcmanfm-qt gnome-panel tint2 enlightenment
    dbus libglib2.0-bin libnss-wrapper dbus-x11
    sway swaybg grim mutter kwin-wayland
    pipewire wireplumber xdg-desktop-portal xdg-desktop-portal-wlr xdg-desktop-portal-gtk
    i3lock xscreensaver xfconf xfce4-notifyd dconf-cli dconf-gsettings-backend
    gsettings-desktop-schemas xterm
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
fi

# Development builds treat warnings as errors. A build first made without the test packages gets
# its tests and benchmarks turned on by the first run with --tests.
build_type=${BUILD_TYPE:-RelWithDebInfo}
options=(-DCLOCKS_WARNINGS_AS_ERRORS=ON)
[[ ${1:-} != --tests ]] || options+=(-DBUILD_TESTING=ON -DCLOCKS_BUILD_BENCHMARKS=ON)
if [[ ! -f $top/build/CMakeCache.txt ]]; then
  options+=(-G Ninja -DCMAKE_BUILD_TYPE="$build_type")
fi
cmake -S "$top" -B "$top/build" "${options[@]}" >/dev/null
if [[ ${1:-} == --tests ]]; then
  cmake --build "$top/build" --parallel
else
  cmake --build "$top/build" --parallel --target queloclock lomarclock
fi
