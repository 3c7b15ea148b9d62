#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# The install tree and the Debian package as a distribution and a user meet them: the files in
# their places, valid menu entries and metainfo, a package built by dpkg-buildpackage from a
# copy of the sources that lintian accepts, built with Debian's hardening flags, that leaves
# nothing git would show, whose programs start from it on the tests' X server, that builds in a
# fresh Debian 12 from its Build-Depends alone as the programs do from the README's list, and
# which installs and goes again without a trace.
#   package_test.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
top=$1
build=$2
work=$(mktemp -d)
pids=()
installed_here=0
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  # The machine keeps nothing of the test, even when it failed half-way through installing.
  if ((installed_here)); then dpkg_retrying --purge deskclocks >/dev/null 2>&1 || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# dpkg refuses at once while another dpkg or apt holds its lock; others may be installing.
dpkg_retrying() {
  local out
  for ((i = 0; i < 600; i++)); do
    if out=$(dpkg "$@" 2>&1); then printf '%s\n' "$out"; return 0; fi
    [[ $out == *"lock"* ]] || { printf '%s\n' "$out" >&2; return 1; }
    sleep 1
  done
  printf '%s\n' "$out" >&2
  return 1
}

# --- The README's "From source" command installs what the package is built with and what it
# brings to run, and no more: its Build-Depends, its Depends, and the compiler that a package
# build has from build-essential.
source "$top/scripts/lib/package-lists.sh"
readme_list=$(readme_source_packages "$top/README.md" | sort -u)
control_list=$({
  control_packages "$top/debian/control" Build-Depends | grep -vx debhelper-compat
  control_packages "$top/debian/control" Depends
  echo g++
} | sort -u)
[[ $readme_list == "$control_list" ]] || fail "the README's \"From source\" list and" \
  "debian/control differ (< control, > README):"$'\n'"$(diff <(echo "$control_list") \
  <(echo "$readme_list") | grep '^[<>]')"

# --- The install tree of the development build.
DESTDIR=$work/tree cmake --install "$build" --prefix /usr >/dev/null
tree=$work/tree/usr
expected=(
  bin/queloclock bin/lomarclock
  share/lomarclock/Sound1.wav share/lomarclock/Sound2.wav share/lomarclock/Sound3.wav
  share/queloclock/chimes/bell01.wav share/queloclock/chimes/bell12.wav
  share/queloclock/translations/queloclock_en.qm share/lomarclock/translations/lomarclock_en.qm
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
compgen -G "$tree/lib/*deskclocks/libdeskclocks_sound.so" >/dev/null ||
  compgen -G "$tree/lib/*/deskclocks/libdeskclocks_sound.so" >/dev/null ||
  fail "the sound module is not installed"
size=$(identify -format '%wx%h' "$tree/share/icons/hicolor/48x48/apps/queloclock.png")
[[ $size == 48x48 ]] || fail "the 48 pixel icon is $size"
desktop-file-validate "$tree"/share/applications/*.desktop
appstreamcli validate --pedantic --no-net "$tree"/share/metainfo/*.xml >/dev/null ||
  { appstreamcli validate --pedantic --no-net "$tree"/share/metainfo/*.xml
    fail "metainfo does not validate"; }
# Every screenshot the metainfo names is a picture of the repository's docs/pictures/.
for metainfo in "$tree"/share/metainfo/*.xml; do
  shots=$(grep -o '<image>[^<]*</image>' "$metainfo" | sed 's/<[^>]*>//g' || true)
  [[ -n $shots ]] || fail "$(basename "$metainfo") has no screenshot"
  for url in $shots; do
    picture=$top/docs/pictures/$(basename "$url")
    [[ $url == */docs/pictures/* && -f $picture ]] || fail "$url is no picture in docs/pictures"
    identify "$picture" >/dev/null || fail "$picture is not an image"
  done
done

# --- The Debian package, built from a copy of the sources as from a clean clone.
mkdir "$work/src"
(cd "$top" && git ls-files -z --cached --others --exclude-standard |
  tar --null --ignore-failed-read -cf - -T - 2>/dev/null) | tar -xf - -C "$work/src"
# The copy is a clone's work tree to git, so that what the build leaves can be checked against
# .gitignore.
git -C "$work/src" init -q && git -C "$work/src" add -A
(
  cd "$work/src"
  unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_GENERATOR MAKEFLAGS
  export CCACHE_DISABLE=1 DEB_BUILD_OPTIONS="parallel=4"
  dpkg-buildpackage -us -uc -b >"$work/dpkg-buildpackage.log" 2>&1
) || { tail -n 40 "$work/dpkg-buildpackage.log"; fail "dpkg-buildpackage failed"; }
left=$(git -C "$work/src" ls-files --others --exclude-standard && git -C "$work/src" diff --name-only)
[[ -z $left ]] || fail "dpkg-buildpackage left files that git would show:"$'\n'"$left"
deb=$work/deskclocks_1.0.0_amd64.deb
[[ -f $deb ]] || fail "no $deb: $(ls "$work")"
compgen -G "$work/deskclocks-dbgsym_*.deb" >/dev/null || fail "no debug symbols package"

# lintian, pedantic: no error and no warning; what it tells for information goes to the log.
tags=$(lintian -EvI --pedantic "$deb" 2>/dev/null || true)
[[ -z $tags ]] || printf '%s\n' "$tags"
if grep -qE '^[EW]: ' <<<"$tags"; then fail "lintian finds errors or warnings"; fi

depends=$(dpkg-deb -f "$deb" Depends)
for needed in libqt6core6 libqt6gui6 libqt6widgets6 libqt6multimedia6 fonts-ipafont-gothic \
  fonts-liberation2 qt6-qpa-plugins qt6-translations-l10n gstreamer1.0-plugins-good libsndfile1; do
  [[ $depends == *"$needed"* ]] || fail "the package does not depend on $needed: $depends"
done
dpkg -x "$deb" "$work/root"
[[ -f $work/root/usr/share/doc/deskclocks/copyright ]] || fail "no copyright file"
grep -q 'Permission is hereby granted' "$work/root/usr/share/doc/deskclocks/copyright" ||
  fail "the copyright file does not hold the licence"
# Built with Debian's flags: every object binds at once, and every source is compiled with
# _FORTIFY_SOURCE, so that queloclock calls the fortified functions.
for object in "$work"/root/usr/bin/* "$work"/root/usr/lib/*/deskclocks/*.so; do
  [[ $(readelf -d "$object") == *BIND_NOW* ]] || fail "$object is not linked with -z now"
done
compiles=$(grep -E '/usr/bin/c\+\+ .* -c ' "$work/dpkg-buildpackage.log" || true)
[[ -n $compiles ]] || fail "the build log shows no compile command"
unhardened=$(grep -v -e '-D_FORTIFY_SOURCE=2' <<<"$compiles" || true)
[[ -z $unhardened ]] || fail "compiled without _FORTIFY_SOURCE: ${unhardened%%$'\n'*}"
[[ $(nm -D "$work/root/usr/bin/queloclock") == *__fprintf_chk@* ]] ||
  fail "queloclock does not call the fortified functions"

# --- Both programs start from the unpacked package and show their windows.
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
    loaded=0
    for ((i = 0; i < 100; i++)); do
      if grep -qF "$work/root/usr/lib/" "/proc/$pid/maps" &&
        grep -q 'deskclocks/libdeskclocks_sound.so' "/proc/$pid/maps"; then
        loaded=1
        break
      fi
      sleep 0.1
    done
    ((loaded)) || fail "the installed lomarclock did not load its sound module when it rang"
  fi
  [[ $("$work/root/usr/bin/$program" --version) == "$program 1.0.0" ]] ||
    fail "the installed $program does not tell its version"
done
for pid in "${pids[@]}"; do
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
done
pids=()
# Under an English locale the unpacked lomarclock finds its installed English texts.
env -u LANGUAGE -u LC_ALL -u LC_MESSAGES LANG=en_US.UTF-8 "$work/root/usr/bin/lomarclock" &
pid=$!
pids+=("$pid")
english=0
for ((i = 0; i < 100; i++)); do
  if xdotool search --all --onlyvisible --pid "$pid" --name '^Lomar Clock$' >/dev/null 2>&1; then
    english=1
    break
  fi
  sleep 0.1
done
((english)) || fail "the installed lomarclock shows no English under LANG=en_US.UTF-8"
kill "$pid" 2>/dev/null || true
pids=()

# --- The package and the programs built in a fresh Debian 12 that has only build-essential and
# fakeroot besides what debian/control and the README's "From source" list bring.
status=0
"$top/scripts/package-in-clean-system.sh" || status=$?
((status == 0 || status == 77)) || fail "the build in a clean system failed"

# --- dpkg -i, -r and --purge, on this machine: only where the package is not installed already,
# and always purged again.
# One package test at a time installs it, however many run on the machine.
exec 9>/tmp/deskclocks-package-test.lock
flock -w 900 9 || fail "another package test held the install lock for 15 minutes"
before=$(dpkg-query -W -f='${Status}' deskclocks 2>/dev/null || true)
if [[ -n $before && $before != *not-installed* ]]; then
  echo "SKIPPED: install and removal: deskclocks is on this machine already ($before)"
  exit 0
fi
if [[ $(id -u) -ne 0 ]]; then
  echo "SKIPPED: install and removal: needs root"
  exit 0
fi
installed_here=1
dpkg_retrying -i "$deb" >/dev/null || fail "dpkg -i failed"
mapfile -t owned < <(dpkg-query -L deskclocks)
[[ -x /usr/bin/queloclock && -x /usr/bin/lomarclock ]] || fail "dpkg -i installed no programs"
[[ $(/usr/bin/queloclock --version) == "queloclock 1.0.0" ]] || fail "the installed queloclock"
dpkg_retrying -r deskclocks >/dev/null || fail "dpkg -r failed"
[[ ! -e /usr/bin/queloclock && ! -e /usr/bin/lomarclock ]] || fail "dpkg -r left the programs"
dpkg_retrying --purge deskclocks >/dev/null || fail "dpkg --purge failed"
installed_here=0
status=$(dpkg-query -W -f='${Status}' deskclocks 2>/dev/null || true)
[[ -z $status || $status == *not-installed* ]] || fail "dpkg still knows deskclocks: $status"
# Nothing of it is left: no file, and none of the folders that were its own.
for path in "${owned[@]}"; do
  [[ -d $path && ! -L $path ]] && continue
  [[ ! -e $path ]] || fail "left behind: $path"
done
for folder in /usr/share/doc/deskclocks /usr/share/lomarclock /usr/lib/*/deskclocks; do
  [[ ! -e $folder ]] || fail "left behind: $folder"
done
echo "dpkg -i, -r and --purge: installed ${#owned[@]} paths, nothing left"
