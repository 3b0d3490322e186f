#!/usr/bin/env bash
# Filling a working folder: what it lacks is copied, what it has stays, and a missing template
# is an error with a message, not a silent success that leaves an empty folder.
set -u
script="$(dirname "$0")/../../build-aux/prepare-workdir.sh"
. "$(dirname "$0")/../support/lib_checks.sh"
base=$check_dir

mkdir -p "$base/stage/sub"
echo template >"$base/stage/zor.dbf"
echo template >"$base/stage/sub/bank.mbt"
mkdir -p "$base/work"
echo mine >"$base/work/zor.dbf"

bash "$script" "$base/stage" "$base/work" || fail "status $? for a good template"
[ "$(cat "$base/work/zor.dbf")" = mine ] || fail "a file of the folder was overwritten"
[ "$(cat "$base/work/sub/bank.mbt" 2>/dev/null)" = template ] || fail "a lacking file was not copied"

bash "$script" "$base/none" "$base/new" 2>"$base/err"
status=$?
[ "$status" = 1 ] || fail "status $status for a missing template, expected 1"
grep -qF "нет образца рабочей папки $base/none" "$base/err" || fail "no message: $(cat "$base/err")"
[ ! -e "$base/new" ] || fail "an empty working folder was made from a missing template"

checks_done prepare-workdir
