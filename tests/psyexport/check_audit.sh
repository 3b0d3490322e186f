#!/usr/bin/env bash
# psyexport --check-audit on a log chained with the system's sha256sum: whole, then with a
# line edited, and a wrong command line.
set -u
psyexport=$1
. "$(dirname "$0")/../support/lib_checks.sh"
log=$check_dir/audit.log
previous=$(printf '0%.0s' {1..64})
: >"$log"
for n in 1 2 3; do
  line=$(printf '2027-01-03T10:0%s:00+00:00\tpsy\tkabinet-3\tzor\tblank-added\ttyatest.dbf\tid-%s\t%s' "$n" "$n" "$previous")
  printf '%s\n' "$line" >>"$log"
  previous=$(printf '%s' "$line" | sha256sum | cut -d' ' -f1)
done
"$psyexport" --check-audit "$check_dir" >"$check_dir/out" 2>&1 || fail "status $? for a whole log: $(cat "$check_dir/out")"
sed -i 's/id-2/id-7/' "$log"
"$psyexport" --check-audit "$check_dir" >"$check_dir/out" 2>&1
status=$?
[ "$status" = 1 ] || fail "status $status for an edited line, expected 1"
grep -q 'в строках: 3$' "$check_dir/out" || fail "the break is not named: $(cat "$check_dir/out")"
"$psyexport" --check-audit "$check_dir" extra >/dev/null 2>&1
status=$?
[ "$status" = 2 ] || fail "status $status for two folders, expected 2"
checks_done check-audit
