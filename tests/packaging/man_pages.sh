#!/usr/bin/env bash
# Every manual page, English and Russian, is there for each installed program and renders
# without a single warning of groff's (-ww: all of them), its placeholders filled in.
set -u
. "$(dirname "$0")/../support/lib_checks.sh"
man_dir="${BIN_DIR:-build}/man"
command -v groff >/dev/null 2>&1 || {
  echo "SKIPPED: groff is not installed (apt-get install groff-base)"
  exit 77
}
[ -d "$man_dir" ] || {
  echo "FAILED: no manual pages in $man_dir" >&2
  exit 1
}

for lang in en ru; do
  for name in zor vt3 kmt psysession psytests-folder psyexport; do
    page=$man_dir/$lang/$name.1
    if [ ! -f "$page" ]; then
      fail "no $lang page for $name"
      continue
    fi
    warnings=$(groff -k -mandoc -ww -z -Tutf8 "$page" 2>&1)
    [ -z "$warnings" ] || fail "$page: $warnings"
    grep -n '@[A-Z_]*@' "$page" && fail "$page keeps a placeholder"
    # The sections a reader looks for, by their names in the page's language.
    if [ $lang = en ]; then
      sections=(NAME SYNOPSIS DESCRIPTION "EXIT STATUS" EXAMPLES)
    else
      sections=(ИМЯ СИНТАКСИС ОПИСАНИЕ "КОД ЗАВЕРШЕНИЯ" ПРИМЕРЫ)
    fi
    for s in "${sections[@]}"; do
      grep -qE "^\.SH \"?$s\"?$" "$page" || fail "$page has no section $s"
    done
    # The two programs that keep journals name them, the journal set aside and the offer.
    if [ $name = zor ] || [ $name = vt3 ]; then
      [ $lang = en ] && offer='.SS Interrupted runs' || offer='.SS "Прерванное тестирование"'
      for word in "$name.jnl" "$name\-aside\-YYYYMMDD\-HHMMSS.jnl" "$offer"; do
        grep -qF -- "$word" "$page" || fail "$page does not name $word"
      done
    fi
  done
done
extra=$(find "$man_dir" -name '*.1' | grep -vE '/(en|ru)/(zor|vt3|kmt|psysession|psytests-folder|psyexport)\.1$')
[ -z "$extra" ] || fail "pages this test does not check: $extra"

checks_done "manual pages"
