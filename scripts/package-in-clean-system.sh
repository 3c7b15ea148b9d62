#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the project as a packager and a newcomer do on a fresh Debian 12, so that the build
# needs nothing this machine happens to have: debootstrap makes a minimal bookworm system (the
# buildd variant) from the Debian archive that this machine's apt sources name, and gets only
# build-essential and fakeroot. In one copy of it, "apt-get build-dep ./" and "dpkg-buildpackage
# -us -uc -b" build the package from a clean copy of the sources; in another, only the packages
# of the README's "From source" command are installed, and its cmake commands build, install
# and run both programs. Everything goes again at the end, whether the build passed or not.
# Needs root and debootstrap; exits with 77 and says why when it cannot run here.
#   scripts/package-in-clean-system.sh
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
source "$top/scripts/lib/package-lists.sh"
suite=bookworm
jobs=4

skip() { echo "SKIPPED: the clean-system build: $*"; exit 77; }
fail() { echo "FAIL: the clean-system build: $*" >&2; exit 1; }

# The Debian entries of the apt sources, as "URI SUITE" lines: one-line and deb822 files alike,
# binary ones of the main component only.
apt_source_entries() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f $file ]] || continue
    sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$file" |
      awk '$1 == "deb" { for (i = 4; i <= NF; i++) if ($i == "main") { print $2, $3; break } }'
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f $file ]] || continue
    awk '
      function flush(  u, s, uri_list, suite_list, uri_count, suite_count) {
        if (types ~ /(^| )deb( |$)/ && components ~ /(^| )main( |$)/ && enabled != "no") {
          uri_count = split(uris, uri_list, " ")
          suite_count = split(suites, suite_list, " ")
          for (u = 1; u <= uri_count; u++)
            for (s = 1; s <= suite_count; s++) print uri_list[u], suite_list[s]
        }
        types = uris = suites = components = enabled = ""
      }
      /^[ \t]*#/ { next }
      /^[ \t]*$/ { flush(); next }
      { key = tolower($1); sub(/^[^:]*:[ \t]*/, "") }
      key == "types:" { types = $0 }
      key == "uris:" { uris = $0 }
      key == "suites:" { suites = $0 }
      key == "components:" { components = $0 }
      key == "enabled:" { enabled = tolower($0) }
      END { flush() }' "$file"
  done
}

[[ $(id -u) -eq 0 ]] || skip "needs root (debootstrap and chroot)"
command -v debootstrap >/dev/null || skip "debootstrap is not installed (scripts/setup.sh --tests)"
entries=$(apt_source_entries)
mirror=$(awk -v suite="$suite" '$2 == suite { print $1; exit }' <<<"$entries")
[[ -n $mirror ]] || skip "the apt sources name no Debian archive of $suite"
mirror=${mirror%/}
work=$(mktemp -d "${TMPDIR:-/tmp}/clean-system.XXXXXX")
/usr/lib/apt/apt-helper download-file "$mirror/dists/$suite/Release" "$work/Release" \
  >/dev/null 2>&1 || { rm -rf "$work"; skip "the archive $mirror cannot be reached"; }

# Ends a process and everything it started, the parent first so that it starts nothing more.
kill_tree() {
  local child
  kill -STOP "$1" 2>/dev/null || return 0
  for child in $(ps -o pid= --ppid "$1"); do kill_tree "$child"; done
  kill -KILL "$1" 2>/dev/null || true
}

# Ends the step that runs and whatever still runs inside the systems, unmounts what was mounted
# there and removes them: rm stays on this file system, so that nothing of the machine behind a
# mount could go with them. Each part runs whatever came of the others.
step_pid=
cleanup() {
  local pid target
  set +e
  [[ -z $step_pid ]] || kill_tree "$step_pid"
  for pid in /proc/[0-9]*; do
    target=$(readlink "$pid/root" 2>/dev/null) || continue
    [[ $target == "$work"/* ]] && kill -KILL "${pid#/proc/}" 2>/dev/null
  done
  findmnt -rn -o TARGET | grep -F "$work/" | sort -r | while read -r target; do
    umount "$target" 2>/dev/null || umount -l "$target"
  done
  rm -rf --one-file-system "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP

# Runs one step in a subshell that stops at its first failing command, its output in a log of its
# own, and prints how long it took; on failure shows its first errors and its end. The script
# waits for it with wait, which a signal interrupts, so that a stopped run cleans up at once.
started=$SECONDS
step() {
  local name=$1 log begin=$SECONDS status
  shift
  log=$work/$(tr ' ' '-' <<<"$name").log
  set +e
  (
    set -e
    "$@"
  ) >"$log" 2>&1 &
  step_pid=$!
  wait "$step_pid"
  status=$?
  step_pid=
  set -e
  if ((status)); then
    {
      echo "--- the first errors of the log:"
      grep -E -m 20 'CMake Error|[Ee]rror:|not found|^E: ' "$log" || true
      echo "--- the end of the log:"
      tail -n 20 "$log"
    } >&2
    fail "$name failed"
  fi
  echo "clean system: $name: $((SECONDS - begin)) s"
}

# Commands inside a system: as root, or as the unprivileged user "builder" the builds run as.
in_system() {
  local system=$1
  shift
  chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    DEBIAN_FRONTEND=noninteractive "$@"
}
as_builder() {
  local system=$1
  shift
  chroot --userspec=1000:1000 "$system" env -i PATH=/usr/bin:/bin HOME=/build LANG=C.UTF-8 \
    DEB_BUILD_OPTIONS="parallel=$jobs" sh -ec "cd /build/deskclocks && $*"
}
apt_install() { in_system "$1" apt-get install -y -q --no-install-recommends "${@:2}"; }

make_base_system() {
  local system=$1
  debootstrap --variant=buildd "$suite" "$system" "$mirror"
  # The updates and security suites the machine itself takes, beside the release.
  awk -v suite="$suite" '$2 ~ "^" suite "(-updates|-security)?$" { print "deb", $1, $2, "main" }' \
    <<<"$entries" | sort -u >"$system/etc/apt/sources.list"
  mount -t proc proc "$system/proc"
  in_system "$system" apt-get update -q
  apt_install "$system" build-essential fakeroot
  in_system "$system" apt-get clean
  umount "$system/proc"
  echo 'builder:x:1000:1000::/build:/bin/sh' >>"$system/etc/passwd"
  echo 'builder:x:1000:' >>"$system/etc/group"
  # The sources as a clone has them: the tracked files and those not yet added, none ignored.
  mkdir -p "$system/build/deskclocks"
  (cd "$top" && git ls-files -z --cached --others --exclude-standard |
    tar --null --ignore-failed-read -cf - -T - 2>/dev/null) | tar -xf - -C "$system/build/deskclocks"
  chown -R 1000:1000 "$system/build"
}

copy_system() { cp -a "$1" "$2" && mount -t proc proc "$2/proc"; }

build_package() {
  local system=$1
  in_system "$system" sh -c "cd /build/deskclocks &&
    apt-get build-dep -y -q --no-install-recommends ./"
  as_builder "$system" dpkg-buildpackage -us -uc -b
  compgen -G "$system/build/deskclocks_*.deb" >/dev/null || {
    echo "dpkg-buildpackage made no package" >&2
    return 1
  }
}

# The README's own commands, with a few jobs; the install goes into a folder of its own.
build_from_readme() {
  local system=$1 packages
  mapfile -t packages < <(readme_source_packages "$top/README.md")
  ((${#packages[@]})) || {
    echo "the README's \"From source\" section names no packages" >&2
    return 1
  }
  apt_install "$system" "${packages[@]}"
  as_builder "$system" "cmake -S . -B build -G Ninja && cmake --build build --parallel $jobs &&
    DESTDIR=/build/tree cmake --install build --prefix /usr/local &&
    /build/tree/usr/local/bin/queloclock --version && /build/tree/usr/local/bin/lomarclock --version"
}

base=$work/base
step "debootstrap and build-essential" make_base_system "$base"
step "copy of the system" copy_system "$base" "$work/readme"
mount -t proc proc "$base/proc"
step "build-dep and dpkg-buildpackage" build_package "$base"
step "build from the README's list" build_from_readme "$work/readme"
echo "clean system: built the package ($(cd "$base/build" && ls deskclocks_*.deb)) and the" \
  "programs from the README's list in $((SECONDS - started)) s"
