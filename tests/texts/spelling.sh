#!/usr/bin/env bash
# Every Russian word of the shipped texts is known to hunspell's Russian dictionary or stands
# in the list of allowed words (terms, names, abbreviations, labels); an allowed word that no
# text uses any more is reported too, so the list stays honest.
set -u
words_bin=$1
root=$2
allowed_list=$3
. "$root/tests/support/lib_checks.sh"

if ! command -v hunspell >/dev/null 2>&1; then
  echo "skipped: hunspell is not installed (Debian: hunspell hunspell-ru)"
  exit 77
fi
if ! hunspell -d ru_RU -l </dev/null >/dev/null 2>&1; then
  echo "skipped: hunspell has no ru_RU dictionary (Debian: hunspell-ru)"
  exit 77
fi

"$words_bin" "$root" >"$check_dir/words" || fail "the words of the shipped texts were not gathered"
[ -s "$check_dir/words" ] || fail "no Russian word was gathered"
hunspell -d ru_RU -i utf-8 -l <"$check_dir/words" | LC_ALL=C sort -u >"$check_dir/unknown"
grep -v -e '^#' -e '^[[:space:]]*$' "$allowed_list" | LC_ALL=C sort -u >"$check_dir/allowed"

while IFS= read -r word; do
  where=$(grep -rnwF --include='*.txt' --include='*.int' --include='*.1' --include='*.cpp' \
    --include='*.h' -m1 -- "$word" "$root/data" "$root/man/ru" "$root/zor" "$root/vt3" \
    "$root/kmt" "$root/psysession" "$root/platform" "$root/core" | head -n 1)
  fail "\"$word\" is not in the dictionary: ${where#"$root/"}"
done < <(LC_ALL=C comm -23 "$check_dir/unknown" "$check_dir/allowed")

while IFS= read -r word; do
  fail "\"$word\" is allowed but no shipped text needs it"
done < <(LC_ALL=C comm -13 "$check_dir/unknown" "$check_dir/allowed")

checks_done spelling
