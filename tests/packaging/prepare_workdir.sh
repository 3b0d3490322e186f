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

# A new folder is its owner's, or with --group the group's too, set-gid so that what is made
# in it follows the group; the databases copied in are private under any umask.
(umask 022 && bash "$script" "$base/stage" "$base/mine") || fail "status $? for a new folder"
[ "$(stat -c %a "$base/mine")" = 700 ] || fail "a new folder is $(stat -c %a "$base/mine")"
[ "$(stat -c %a "$base/mine/zor.dbf")" = 600 ] || fail "a database copied in is $(stat -c %a "$base/mine/zor.dbf")"
[ "$(stat -c %a "$base/mine/sub/bank.mbt")" = "$(stat -c %a "$base/stage/sub/bank.mbt")" ] ||
  fail "a bank copied in changed its mode"
group=$(id -gn)
(umask 007 && bash "$script" --group "$group" "$base/stage" "$base/ours") || fail "status $? with --group"
[ "$(stat -c '%a %G' "$base/ours")" = "2770 $group" ] || fail "a group's folder is $(stat -c '%a %G' "$base/ours")"
[ "$(stat -c %a "$base/ours/zor.dbf")" = 660 ] || fail "a database in a group's folder is $(stat -c %a "$base/ours/zor.dbf")"
for name in no-such-group-here '$(touch '"$base"'/ran)'; do
  bash "$script" --group "$name" "$base/stage" "$base/none-$$" 2>"$base/err"
  status=$?
  [ "$status" = 1 ] || fail "status $status for the group $name, expected 1"
  grep -qF "нет группы $name" "$base/err" || fail "no message for the group $name: $(cat "$base/err")"
  [ ! -e "$base/none-$$" ] || fail "a folder was made for the group $name"
done
[ ! -e "$base/ran" ] || fail "a group name was run as a command"

checks_done prepare-workdir
