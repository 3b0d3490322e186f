#!/usr/bin/env bash
# Fails when a source includes a header of a layer that is not below its own.
# Usage: check-layers.sh [SOURCE_ROOT]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2

# The layers bottom to top; a folder of a stack may include the folders before it.
platform_stack=(platform/base platform/machine)
core_stack=(core/text core/files core/settings core/dbf core/records core/journal core/store core/banks core/scoring core/reports core/sittings core/erasure)
core_below=(platform/base "${core_stack[@]}")
machine_below=(platform/base platform/machine "${core_stack[@]}")

declare -A allowed=(
  [platform/base]=""
  [platform/machine]="platform/base"
  [platform/headless]="platform/base platform/machine"
  [platform/terminal]="platform/base platform/machine"
  [kmt]="${machine_below[*]}"
  [tools/bankc]="platform/base core/banks"
  [tools/mkdbf]="${core_below[*]}"
  [tools/mkini]="${core_below[*]}"
  [tools/mktitle]="platform/base"
  [tools/vt3int]="platform/base"
)
# stack_rules BELOW... -- LAYER...: each layer may include what is below the stack and the
# layers before it.
stack_rules() {
  local below=()
  while [ "$1" != "--" ]; do
    below+=("$1")
    shift
  done
  shift
  for layer in "$@"; do
    allowed[$layer]="${below[*]}"
    below+=("$layer")
  done
}
stack_rules platform/base -- "${core_stack[@]}"
stack_rules "${machine_below[@]}" -- zor/ui zor/settings zor/storage zor/admin zor/results \
  zor/operations zor/shell
stack_rules "${machine_below[@]}" -- vt3/windows vt3/flow
allowed[pdf]="${core_below[*]}"
allowed[psyexport]="${core_below[*]} pdf"
allowed[psysession]="${machine_below[*]} zor/ui zor/settings psysession/sitting"
allowed[psysession/sitting]="${machine_below[*]} zor/ui zor/settings zor/storage zor/admin zor/results zor/operations vt3/windows vt3/flow kmt"

status=0
for folder in "${!allowed[@]}"; do
  [ -d "$folder" ] || continue
  while IFS=: read -r file line include; do
    target=$(sed -E 's/^#include "([^"]*)\/[^/"]*".*/\1/' <<<"$include")
    [ "$target" = "$folder" ] && continue
    # A program's main chooses the backend it runs on.
    [ "${file##*/}" = main.cpp ] && [ "$target" = platform/terminal ] && continue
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
# Every folder of sources is in the table.
while read -r dir; do
  [ -n "${allowed[$dir]+x}" ] || { echo "$dir: a folder of sources not in the layer table"; status=1; }
done < <(find platform core zor vt3 kmt psysession psyexport tools -name '*.cpp' -printf '%h\n' | sort -u)
exit $status
