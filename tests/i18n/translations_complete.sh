#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Every Japanese source text of the code has its finished English translation: lupdate, run on a
# copy of the translations, finds nothing to add or drop, and none is left unfinished.
#   translations_complete.sh <top of the sources>
set -euo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$top"/translations/*.ts "$work/"
"$top/scripts/update-translations.sh" "$work"
status=0
for ts in "$top"/translations/*.ts; do
  name=$(basename "$ts")
  if ! diff -u "$ts" "$work/$name"; then
    echo "$name: the code's texts and the translations differ; run scripts/update-translations.sh"
    status=1
  fi
  if grep -n 'type="unfinished"\|type="vanished"\|type="obsolete"' "$work/$name"; then
    echo "$name: texts without a finished translation"
    status=1
  fi
done
exit "$status"
