#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Brings the English translations up to date with the Japanese source texts of the code.
#   scripts/update-translations.sh [folder]   updates folder/<program>_en.ts (default:
#                                             translations/), adding new texts as unfinished
# The file chooser's texts are the toolkit's (qtbase), so its source is left out.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
folder=$(realpath "${1:-$top/translations}")
lupdate=/usr/lib/qt6/bin/lupdate
cd "$top"
for program in queloclock lomarclock; do
  mapfile -t sources < <(find "$program" common -name '*.cpp' -o -name '*.h' |
    grep -v '/chime_file_dialog\.' | sort)
  "$lupdate" -silent -no-obsolete -locations none -I . -source-language ja -target-language en \
    "${sources[@]}" -ts "$folder/${program}_en.ts"
done
