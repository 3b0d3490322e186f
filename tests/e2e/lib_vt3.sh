# Shared steps of vt3's end-to-end tests; source it after lib_tmux.sh.

# vt3_field TEXT: types the text into the field and ends it with Enter.
vt3_field() {
  tmux_text "$1"
  tmux_keys Enter
}

# vt3_menu_from FROM TO: moves the menu bar from mode FROM (where the menu opens) to TO and
# chooses it.
vt3_menu_from() {
  local from=$1 to=$2
  tmux_wait_for "РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ"
  # The menu drops keys that wait behind a command: one key at a time.
  while ((from < to)); do tmux_keys Down; sleep 0.2; from=$((from + 1)); done
  while ((from > to)); do tmux_keys Up; sleep 0.2; from=$((from - 1)); done
  tmux_keys Enter
}

# vt3_form SURNAME NAME PATRONYMIC SEX WORK YEAR: the six fields of the respondent form, each
# typed as given (Latin keys turn into Cyrillic letters), and the instruction passed.
vt3_form() {
  tmux_wait_for "Введите Вашу фамилию"
  vt3_field "$1"
  tmux_wait_for "Введите Ваше имя"
  vt3_field "$2"
  tmux_wait_for "Введите Ваше отчество"
  vt3_field "$3"
  tmux_wait_for "Введите Ваш пол (М,Ж)"
  vt3_field "$4"
  tmux_wait_for "Место работы"
  vt3_field "$5"
  tmux_wait_for "Укажите Ваш год рождения"
  vt3_field "$6"
  tmux_wait_for "И Н С Т Р У К Ц И Я"
  tmux_keys Enter
}

# vt3_test_run [WAITED]: mode 1 from the menu, for ПЕТРОВ ИВАН ПЕТРОВИЧ (typed on a Latin
# layout), born 1968: "Нет" to the first ten neuroticism questions, "Да" to the rest, which
# gives Е 15, Н 14, Д 3. The questions listed in WAITED (" 5 12 ") are answered 0.4 s after
# they are shown.
vt3_test_run_no=" 2 4 7 9 11 14 16 19 21 23 "
vt3_test_run() {
  vt3_menu_from 1 1
  vt3_form gtnhjd bdfy gtnhjdbx v irjkf 1968
  local q
  for q in $(seq 1 57); do
    tmux_wait_for "$(printf 'Вопрос %2d (%2d %%)' "$q" $((q * 100 / 57)))"
    [[ ${1:-} == *" $q "* ]] && sleep 0.4
    [[ $vt3_test_run_no == *" $q "* ]] && tmux_keys Down
    tmux_keys Enter
  done
}

# vt3_marks NO: the 57 answers as the items table marks them, "-" for those listed in NO
# (" 2 4 "), "+" for the rest.
vt3_marks() {
  local q marks=""
  for q in $(seq 1 57); do
    if [[ $1 == *" $q "* ]]; then marks+="-"; else marks+="+"; fi
  done
  echo "$marks"
}

# vt3_same_table FILE WANT: the table FILE holds the bytes of the file WANT (the bytes in
# hexadecimal, as od writes them) but for the date of its last change.
vt3_same_table() {
  local got want
  got=$(od -An -tx1 -v "$1" | tr -d ' \n')
  want=$(tr -d ' \n' <"$2")
  [ "${got:0:2}${got:8}" = "${want:0:2}${want:8}" ] || e2e_fail "$1 holds $got, not $want"
}

# vt3_companions DATA ANSWERS PAUSES PAUSED WAITED: beside the one result of DATA/Vt3.dbf,
# its row in Vt3_blanks.dbf (a new identity, record 1, this station, when the questions began
# and ended, PAUSES) and its 57 answers in Vt3_items.dbf in order: ANSWERS holds "+" or "-"
# for each, the question PAUSED (0 none) follows the pause, each took less than a minute and
# those in WAITED (" 5 12 ") at least the 0.4 s they waited.
vt3_companions() {
  command -v python3 >/dev/null || e2e_skip "python3 is needed to read the companion tables"
  local reader
  reader="$(dirname "${BASH_SOURCE[0]}")/../support/dbf_read.py"
  local row id recno station started finished pauses
  row=$(python3 "$reader" "$1/Vt3_blanks.dbf" BLANK_ID RECNO STATION STARTED FINISHED PAUSES) ||
    e2e_fail "Vt3_blanks.dbf cannot be read"
  [ "$(wc -l <<<"$row")" = 1 ] || e2e_fail "Vt3_blanks.dbf holds: $row"
  IFS='|' read -r _ id recno station started finished pauses <<<"$row"
  [[ $id =~ ^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$ ]] ||
    e2e_fail "the result's identity is $id"
  [ "${recno// /}" = 1 ] || e2e_fail "the row names record $recno"
  [ "$station" = "$(hostname | cut -c1-64)" ] || e2e_fail "the row names the station $station"
  [ "${pauses// /}" = "$3" ] || e2e_fail "the row counts $pauses pauses, not $3"
  local when='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
  [[ $started =~ $when && $finished =~ $when && ! $finished < $started ]] ||
    e2e_fail "the questions began $started and ended $finished"
  local items bad
  items=$(python3 "$reader" "$1/Vt3_items.dbf" BLANK_ID ITEM ANSWER MS CHANGES PAUSED) ||
    e2e_fail "Vt3_items.dbf cannot be read"
  [ "$(wc -l <<<"$items")" = 57 ] || e2e_fail "Vt3_items.dbf holds $(wc -l <<<"$items") rows"
  bad=$(awk -F'|' -v id="$id" -v answers="$2" -v paused="$4" -v waited="$5" '
    { ms = $5 + 0; mark = NR == paused ? "T" : "F" }
    $2 != id || $3 + 0 != NR || $4 != substr(answers, NR, 1) || $5 !~ /^ *[0-9]+$/ ||
      ms >= 60000 || $6 + 0 != 0 || $7 != mark { print NR ": " $0 }
    index(waited, " " NR " ") && ms < 400 { print NR " waited 0.4 s, but took " ms " ms" }' <<<"$items")
  [ -z "$bad" ] || e2e_fail "item rows: $bad"
}
