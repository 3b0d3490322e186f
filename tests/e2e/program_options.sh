#!/usr/bin/env bash
# The command line outside the screens, without a terminal: --version and --help answer on
# standard output, any other "--" argument gives the usage on standard error with status 2,
# and such an argument never becomes vt3's data directory. A locale of another character
# set is refused in Russian (in that set) and English.
set -u
bin_dir=$(realpath "${BIN_DIR:-build}")
. "$(dirname "$0")/../support/lib_checks.sh"
work=$check_dir
cd "$work" || exit 1
export LC_ALL= LANG=C.UTF-8

# run PROGRAM ARG...: the program's status, standard output and standard error in $status,
# $out and $err; its standard input is not a terminal.
run() {
  "$@" </dev/null >"$work/out" 2>"$work/err"
  status=$?
  out=$(cat "$work/out")
  err=$(cat "$work/err")
}

programs=()
for p in zor vt3 kmt psysession; do
  if [ -x "$bin_dir/$p/$p" ]; then programs+=("$p"); else echo "not built: $p/$p"; fi
done
[ ${#programs[@]} -gt 0 ] || {
  echo "SKIPPED: no program was built"
  exit 77
}

for p in "${programs[@]}"; do
  exe=$bin_dir/$p/$p

  run "$exe" --version
  [ "$status" = 0 ] || fail "$p --version: status $status"
  [ "$(head -1 <<<"$out")" = "$p 1.0" ] || fail "$p --version: first line \"$(head -1 <<<"$out")\""
  [[ $out == *"Лицензия GPL-3.0-or-later"* ]] || fail "$p --version names no licence: $out"
  [ -z "$err" ] || fail "$p --version wrote on standard error: $err"

  run "$exe" --help
  [ "$status" = 0 ] || fail "$p --help: status $status"
  [[ $(head -1 <<<"$out") == "Использование: $p "* ]] || fail "$p --help: no usage line: $out"
  [ -z "$err" ] || fail "$p --help wrote on standard error: $err"

  # The reader mode's option is no request: it is taken out, and the usage names it.
  run "$exe" --screen-reader --help
  [ "$status" = 0 ] || fail "$p --screen-reader --help: status $status"
  [[ $(head -1 <<<"$out") == "Использование: $p "*"--screen-reader"* ]] ||
    fail "$p --help: the usage does not name --screen-reader: $out"
  [[ $out == *"PSY_SCREEN_READER=1"* ]] || fail "$p --help does not name PSY_SCREEN_READER: $out"
  run "$exe" --version --screen-reader
  [ "$status" = 0 ] && [ "$(head -1 <<<"$out")" = "$p 1.0" ] || fail "$p --version --screen-reader: status $status"

  # Anything else beginning with "--", wherever it stands; the first such argument decides.
  for args in "--frob" "--" "--help=1" "---help" "--Version" "--frob --help" "x/ --frob"; do
    read -ra argv <<<"$args"
    run "$exe" "${argv[@]}"
    [ "$status" = 2 ] || fail "$p $args: status $status, expected 2"
    [ -z "$out" ] || fail "$p $args wrote on standard output: $out"
    [[ $err == *"неизвестный ключ --"* && $err == *"Использование: $p "* ]] ||
      fail "$p $args: no usage on standard error: $err"
  done
  run "$exe" --version --frob
  [ "$status" = 0 ] && [ "$(head -1 <<<"$out")" = "$p 1.0" ] || fail "$p --version --frob: status $status"

  # A full standard output is an error, not a silent success.
  if [ -w /dev/full ]; then
    "$exe" --version >/dev/full 2>/dev/null
    s=$?
    [ "$s" = 1 ] || fail "$p --version >/dev/full: status $s, expected 1"
  fi

  # Texts outside the screen come in the locale's character set.
  out=$(LANG=ru_RU.KOI8-R "$exe" --version </dev/null | iconv -f KOI8-R -t UTF-8)
  [[ $out == *"Лицензия GPL-3.0-or-later"* ]] || fail "$p --version under KOI8-R: $out"

  # The refusal of a locale in another set: Russian in that set, then English; status 1.
  LANG=ru_RU.KOI8-R "$exe" </dev/null >/dev/null 2>"$work/err"
  status=$?
  err=$(iconv -f KOI8-R -t UTF-8 "$work/err")
  [ "$status" = 1 ] || fail "$p under KOI8-R: status $status"
  [[ $err == *"в локали задана кодировка KOI8-R, а программе нужен терминал UTF-8"* ]] ||
    fail "$p under KOI8-R: no Russian refusal: $err"
  [[ $err == *"the locale's character set is KOI8-R; this program needs a UTF-8 terminal"* ]] ||
    fail "$p under KOI8-R: no English refusal: $err"
  # A set without Cyrillic letters gets the English line alone.
  LANG=de_DE.ISO-8859-1 "$exe" </dev/null >/dev/null 2>"$work/err"
  status=$?
  [ "$status" = 1 ] || fail "$p under ISO-8859-1: status $status"
  [ "$(wc -l <"$work/err")" = 1 ] && grep -q "the locale's character set is ISO-8859-1" "$work/err" ||
    fail "$p under ISO-8859-1: $(cat "$work/err")"
done

if [[ " ${programs[*]} " == *" vt3 "* ]]; then
  # The key help as text, when standard output is no terminal.
  run "$bin_dir/vt3/vt3" --help
  for line in "    Ключи в командной строке :" \
    "   /AUTO  - Режим однократного автоматического тестирования" \
    "   <ИМЯ КАТАЛОГА>   - При  указании  этого   параметра   можно" \
    "   /HELP /?    - Вывести этот текст"; do
    grep -qxF -- "$line" <<<"$out" || fail "vt3 --help lacks the line \"$line\""
  done
  run "$bin_dir/vt3/vt3" /AUTO --help
  [ "$status" = 0 ] && grep -qxF "    Ключи в командной строке :" <<<"$out" ||
    fail "vt3 /AUTO --help: status $status"
  # None of these made a file: no "--helpVt3.dbf", no "--frobvt3.dat".
  left=$(ls -A "$work" | grep -vxE 'out|err')
  [ -z "$left" ] || fail "vt3 made files: $left"
fi

checks_done "program options (${programs[*]})"
