#!/usr/bin/env bash
# Fails when a source includes a header of a layer that is not below its own.
# Usage: check-layers.sh [SOURCE_ROOT]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

# Each folder and the folders it may include from (besides itself and the standard library).
declare -A allowed=(
  [platform]=""
  [zor/ui]="platform"
  [zor/settings]="platform zor/ui"
  [zor/storage]="platform zor/ui zor/settings"
  [zor/admin]="platform zor/ui zor/settings zor/storage"
  [zor/results]="platform zor/ui zor/settings zor/storage zor/admin"
  [zor/operations]="platform zor/ui zor/settings zor/storage zor/admin zor/results"
  [zor/shell]="platform zor/ui zor/settings zor/storage zor/admin zor/results zor/operations"
  [vt3]="platform"
  [kmt]="platform"
  [psyexport]="platform zor/ui zor/settings zor/storage zor/admin zor/results vt3"
  [tools/bankc]="platform zor/admin"
  [tools/mkdbf]="platform zor/storage"
  [tools/mkini]="platform zor/ui zor/settings"
  [tools/mktitle]="platform"
  [tools/vt3int]="platform"
)

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^#include "([^"]*)\/[^/"]*".*/\1/' <<<"$include")
    [ "$target" = "$folder" ] && continue
    ok=0
    for a in ${allowed[$folder]}; do
      [ "$target" = "$a" ] && ok=1
    done
    if [ $ok = 0 ]; then
      echo "$file:$line: $folder may not include $target (${include})"
      status=1
    fi
  done < <(grep -n -H -E '^#include "[^"]*/' "$folder"/*.cpp "$folder"/*.h 2>/dev/null | sed -E 's/^([^:]*):([0-9]*):/\1:\2:/')
done
exit $status
