#!/usr/bin/env bash
# The bank compiler's command line: errors as file:line and nothing written, and the
# source -> bank -> source round trip through files.
set -u
bankc=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

for k in 0 1 2 3 4 5 6 7; do
  [ "$k" -gt 0 ] && echo
  printf '@%d\nОктант %d, первая строка.\n\\@ вторая\n' "$k" "$k"
done >"$dir/lyrcomm.txt"

"$bankc" "$dir/lyrcomm.txt" "$dir/lyrcomm.mbt" || fail "a good source does not compile"
"$bankc" --reverse "$dir/lyrcomm.mbt" "$dir/back/lyrcomm.txt" 2>/dev/null &&
  fail "writing into a missing folder reports success"
mkdir "$dir/back"
"$bankc" --reverse "$dir/lyrcomm.mbt" "$dir/back/lyrcomm.txt" || fail "reverse failed"
cmp "$dir/lyrcomm.txt" "$dir/back/lyrcomm.txt" || fail "round trip differs"

# A bad source: two errors, both reported with their lines; the old bank stays untouched.
cp "$dir/lyrcomm.mbt" "$dir/before.mbt"
mkdir "$dir/bad"
sed -e '2s/.*/«плохо»/' -e '5s/.*/@7/' "$dir/lyrcomm.txt" >"$dir/bad/lyrcomm.txt"
if "$bankc" "$dir/bad/lyrcomm.txt" "$dir/lyrcomm.mbt" 2>"$dir/errors"; then
  fail "a bad source compiles"
fi
grep -q "^$dir/bad/lyrcomm.txt:2: " "$dir/errors" || fail "no error for line 2: $(cat "$dir/errors")"
grep -q "^$dir/bad/lyrcomm.txt:5: " "$dir/errors" || fail "no error for line 5: $(cat "$dir/errors")"
cmp "$dir/before.mbt" "$dir/lyrcomm.mbt" || fail "the bank was overwritten"
[ -z "$(ls "$dir" | grep tmp)" ] || fail "a temporary file was left"

"$bankc" "$dir/bad/lyrcomm.txt" "$dir/fresh.mbt" 2>/dev/null
[ ! -e "$dir/fresh.mbt" ] || fail "a bank was written despite errors"
# A bank with a byte that its source cannot keep: refused, and no source written.
mkdir "$dir/surplus"
{ cat "$dir/lyrcomm.mbt"; printf 'A'; } >"$dir/surplus/lyrcomm.mbt"
if "$bankc" --reverse "$dir/surplus/lyrcomm.mbt" "$dir/surplus.txt" 2>"$dir/errors"; then
  fail "a bank that would not come back byte for byte is turned back"
fi
grep -q "^$dir/surplus/lyrcomm.mbt:0: .*after the last text" "$dir/errors" ||
  fail "no reason given: $(cat "$dir/errors")"
[ ! -e "$dir/surplus.txt" ] || fail "a source was written despite errors"
echo ok
