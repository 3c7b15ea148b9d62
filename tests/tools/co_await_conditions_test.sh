#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails when a co_await stands in the condition of an if or a switch anywhere in the sources:
# g++ 12 suspends such a coroutine for good (`if (co_await t)`, `if (!co_await t)`,
# `if ((co_await t) == v)`, `switch (co_await t)`). Await into a named value first; an
# init-statement inside the parentheses is refused too, so that the one habit holds everywhere.
# Usage: co_await_conditions_test.sh SOURCE_DIR
set -euo pipefail
source_dir=$1

# Prints file:line: condition for each if or switch whose parenthesised condition (comments
# left out) holds a co_await.
scan() {
  perl -0777 -ne '
    my $text = $_;
    $text =~ s{/\*.*?\*/}{ my $c = $&; $c =~ s/[^\n]//g; $c }gse;
    $text =~ s{//[^\n]*}{}g;
    while ($text =~ /\b(?:if|switch)\s*(?:constexpr\s*)?(\((?:[^()]++|(?1))*\))/g) {
      my ($condition, $at) = ($1, $-[0]);
      next unless $condition =~ /\bco_await\b/;
      my $line = 1 + (substr($text, 0, $at) =~ tr/\n//);
      $condition =~ s/\s+/ /g;
      print "$ARGV:$line: $condition\n";
    }
  ' "$@"
}

# The scan itself first: each form that g++ 12 gets wrong is found, the ones it gets right are not.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/forms.cpp" <<'FORMS'
if (co_await run()) {}
if (!co_await run()) {}
if ((co_await run()) == 3) {}
switch (co_await pick()) {}
if (ready &&
    !co_await run()) {}
// if (co_await run()) in a comment
const bool ended = co_await run();
if (!ended) {}
if (ready) co_await run();
FORMS
found=$(scan "$work/forms.cpp" | wc -l)
if [[ $found != 5 ]]; then
  echo "the scan found $found of the 5 conditions with a co_await in its own forms:" >&2
  scan "$work/forms.cpp" >&2
  exit 1
fi

mapfile -d '' sources < <(find "$source_dir"/{common,platform,queloclock,lomarclock,tools,bench,tests} \
  \( -name '*.cpp' -o -name '*.h' \) -print0)
if ((${#sources[@]} == 0)); then
  echo "no sources found under $source_dir" >&2
  exit 1
fi
bad=$(scan "${sources[@]}")
if [[ -n $bad ]]; then
  echo "a co_await in the condition of an if or a switch (await into a named value first):" >&2
  echo "$bad" >&2
  exit 1
fi
echo "no co_await in a condition among ${#sources[@]} sources"
