#!/usr/bin/env bash
# The shipped title picture: 7 header bytes and 24 x 80 cells naming the system and its
# three methods; and the picture tool refusing a malformed source.
set -eu
tit=$WORKDIR_STAGE/zorit.tit
tool=$BIN_DIR/tools/mktitle/mktitle
[ -f "$tit" ] || { echo "no $tit"; exit 1; }
size=$(stat -c %s "$tit")
[ "$size" = 3847 ] || { echo "zorit.tit is $size bytes, 3847 expected"; exit 1; }
command -v iconv >/dev/null || { echo "skipped: iconv is not installed"; exit 77; }
# Every other byte after the header is a character.
text=$(tail -c 3840 "$tit" | od -An -v -tu1 | tr -s ' ' '\n' | sed '/^$/d' |
  LC_ALL=C awk 'NR % 2 == 1 { printf "%c", $1 }' | iconv -f CP866 -t UTF-8)
for word in "психологического тестирования" "Ямпольского" "Лири" "Люшера"; do
  grep -q "$word" <<<"$text" || { echo "the picture lacks \"$word\""; exit 1; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf 'short line\n' >"$work/pic.txt"
printf '=. 17\n' >"$work/attr.txt"
if "$tool" "$work/pic.txt" "$work/attr.txt" "$work/out.tit" 2>"$work/err"; then
  echo "mktitle accepted a one-line picture"; exit 1
fi
grep -q "24 lines expected" "$work/err" || { cat "$work/err"; exit 1; }
[ ! -e "$work/out.tit" ] || { echo "mktitle wrote a file after an error"; exit 1; }
echo "ok"
