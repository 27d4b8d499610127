#!/usr/bin/env bash
# The render tool's rooms depend one way: a file includes headers of its own room and of the rooms
# below it only, and no two files include each other. A room's files include those in its
# subfolders (system/posix, system/windows).
#   rooms_test.sh SOURCE_DIR ROOM... (top first)
set -euo pipefail
source_dir="$1"
shift
rooms=("$@")

declare -A room_of rank_of
for i in "${!rooms[@]}"; do
  rank_of[${rooms[$i]}]=$i
  while read -r file; do
    room_of[$(basename "$file")]=${rooms[$i]}
  done < <(find "$source_dir/${rooms[$i]}" -type f)
done

faults=0
declare -A includes
for room in "${rooms[@]}"; do
  while read -r file; do
    name=$(basename "$file")
    while read -r header; do
      [ -n "$header" ] || continue
      target=${room_of[$header]:-}
      [ -n "$target" ] || continue # a header from outside the tool (engine, JUCE, ...)
      includes["$name>$header"]=1
      if [ "${rank_of[$target]}" -lt "${rank_of[$room]}" ]; then
        echo "$room/$name includes $target/$header, a room above it"
        faults=$((faults + 1))
      fi
    done < <(sed -n 's/^#include "\(.*\)".*/\1/p' "$file")
  done < <(find "$source_dir/$room" -type f)
done

for pair in "${!includes[@]}"; do
  from=${pair%%>*}
  to=${pair#*>}
  if [ "${from%.*}" != "${to%.*}" ] && [ -n "${includes["$to>$from"]:-}" ] && [[ "$from" < "$to" ]]; then
    echo "$from and $to include each other"
    faults=$((faults + 1))
  fi
done

if [ "$faults" -ne 0 ]; then
  echo "$faults includes against the rooms' order (${rooms[*]})"
  exit 1
fi
echo "rooms in order: ${rooms[*]}"
