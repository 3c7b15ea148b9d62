#!/bin/bash
# SPDX-License-Identifier: MIT
# Fails when the target depends, directly or through any library, on one of the forbidden
# targets in the build's target graph (cmake --graphviz on a fresh configure of the sources).
# Usage: target_links_test.sh SOURCE_DIR TARGET FORBIDDEN...
set -euo pipefail
source_dir=$1
target=$2
shift 2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$source_dir" -B "$work/build" -G Ninja --graphviz="$work/graph.dot" >/dev/null
# Edges as "from to", from the comments of the full graph: "nodeA" -> "nodeB" ... // from -> to
sed -n 's|.*-> "node[0-9]*".*// \(.*\) -> \(.*\)$|\1 \2|p' "$work/graph.dot" | sort -u >"$work/edges"
reached=("$target")
seen=" $target "
while ((${#reached[@]})); do
  next=()
  for from in "${reached[@]}"; do
    while read -r to; do
      if [[ $seen != *" $to "* ]]; then
        seen+="$to "
        next+=("$to")
      fi
    done < <(awk -v f="$from" '$1 == f { print $2 }' "$work/edges")
  done
  reached=("${next[@]+"${next[@]}"}")
done
if [[ $seen != *" Qt6::Core "* ]]; then
  echo "$target: Qt6::Core not found among its dependencies; the graph was not read" >&2
  exit 1
fi
status=0
for forbidden in "$@"; do
  if [[ $seen == *" $forbidden "* ]]; then
    echo "$target depends on $forbidden" >&2
    status=1
  fi
done
echo "$target depends on:$seen"
exit $status
