#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install tree and the Debian package as a distribution and a user meet them: the files in
# their places, valid menu entries and metainfo, a package whose dependencies are computed, and
# both programs started from the unpacked package on the tests' X server.
#   package_test.sh BUILD_DIR
set -euo pipefail
build=$1
work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR=$work/tree cmake --install "$build" --prefix /usr >/dev/null
tree=$work/tree/usr
expected=(
  bin/queloclock bin/lomarclock lib/deskclocks/libdeskclocks_sound.so
  share/lomarclock/Sound1.wav share/lomarclock/Sound2.wav share/lomarclock/Sound3.wav
  share/queloclock/chimes/bell01.wav share/queloclock/chimes/bell12.wav
  share/applications/queloclock.desktop share/applications/lomarclock.desktop
  share/metainfo/org.deskclocks.queloclock.metainfo.xml
  share/metainfo/org.deskclocks.lomarclock.metainfo.xml
  share/man/man1/queloclock.1.gz share/man/man1/lomarclock.1.gz
  share/icons/hicolor/scalable/apps/queloclock.svg share/icons/hicolor/scalable/apps/lomarclock.svg
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("share/icons/hicolor/${size}x${size}/apps/queloclock.png"
             "share/icons/hicolor/${size}x${size}/apps/lomarclock.png")
done
for f in "${expected[@]}"; do
  [[ -f $tree/$f ]] || fail "not installed: $f"
done
size=$(identify -format '%wx%h' "$tree/share/icons/hicolor/48x48/apps/queloclock.png")
[[ $size == 48x48 ]] || fail "the 48 pixel icon is $size"
desktop-file-validate "$tree"/share/applications/*.desktop
appstreamcli validate --no-net "$tree"/share/metainfo/*.xml >/dev/null ||
  { appstreamcli validate --no-net "$tree"/share/metainfo/*.xml; fail "metainfo does not validate"; }

(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work"/package/*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 fonts-ipafont-gothic \
  qt6-qpa-plugins gstreamer1.0-plugins-good libsndfile1 qt6-translations-l10n; do
  [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
dpkg -x "$deb" "$work/root"

# Both installed programs start from the unpacked package and show their windows.
export HOME=$work/home XDG_CONFIG_HOME=$work/home/.config XDG_RUNTIME_DIR=$work/home/run
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
unset QT_QPA_PLATFORM
# lomarclock rings at once, its alarms set to this minute and the next, and so loads the
# installed sound module.
now=$(date +%s)
alarm_of() { date -d "@$2" "+Sound_c$1=\" 1\"%nSound_h$1=\" %-H\"%nSound_m$1=\" %-M\""; }
mkdir -p "$XDG_CONFIG_HOME/Lomar_Clock"
{ echo '[Setting]'; alarm_of 1 "$now"; alarm_of 2 $((now + 60)); } \
  >"$XDG_CONFIG_HOME/Lomar_Clock/Lomar_Clock.ini"
for program in queloclock lomarclock; do
  "$work/root/usr/bin/$program" &
  pid=$!
  pids+=("$pid")
  shown=0
  for ((i = 0; i < 100; i++)); do
    if xdotool search --onlyvisible --pid "$pid" >/dev/null 2>&1; then shown=1; break; fi
    sleep 0.1
  done
  ((shown)) || fail "the installed $program showed no window"
  if [[ $program == lomarclock ]]; then
    module=$work/root/usr/lib/deskclocks/libdeskclocks_sound.so
    loaded=0
    for ((i = 0; i < 100; i++)); do
      if grep -qF "$module" "/proc/$pid/maps"; then loaded=1; break; fi
      sleep 0.1
    done
    ((loaded)) || fail "the installed lomarclock did not load its sound module when it rang"
  fi
  "$work/root/usr/bin/$program" --version | grep -qx "$program 1.0.0" ||
    fail "the installed $program does not tell its version"
done
