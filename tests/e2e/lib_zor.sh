# Shared steps of zor's end-to-end tests; source it after lib_tmux.sh.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin="${BIN_DIR:-$here/build}/zor/zor"
stage="${WORKDIR_STAGE:-$here/build/workdir}"

# A fresh working folder in $dir, filled from the staged one. The test is skipped when zor or
# one of the staged files it names was not built.
zor_folder() {
  [ -x "$bin" ] || e2e_skip "$bin was not built"
  local f
  for f in "$@"; do
    [ -f "$stage/$f" ] || e2e_skip "no $f staged in $stage"
  done
  dir=$(e2e_tempdir)
  "$here/build-aux/prepare-workdir.sh" "$stage" "$dir" || e2e_fail "could not fill $dir"
}

# A fresh working folder in $dir for a test of the blanks of the database $1, read back with
# python3, and without the title picture.
zor_blanks_folder() {
  command -v python3 >/dev/null || e2e_skip "python3 is needed to read $1"
  zor_folder "$1"
  rm -f "$dir/zorit.tit"
}

# The start of zor in a working folder ($1), up to the main menu. A folder with zor.ini (a
# fresh one has the shipped defaults) starts quietly: the title picture when the folder has
# one, then the menu. Without zor.ini the missing-settings message comes before the title and
# again before the menu.
zor_to_main_menu() {
  local missing="Не найден файл ZOR.INI!"
  if [ -f "$1/zor.ini" ]; then
    zor_title "$1"
    tmux_wait_for "Основное меню системы."
    if tmux_capture | grep -qF "$missing"; then e2e_fail "\"$missing\" although zor.ini is there"; fi
  else
    tmux_wait_for "$missing"
    tmux_keys Enter
    zor_title "$1"
    tmux_wait_for "$missing"
    tmux_keys Enter
    tmux_wait_for "Основное меню системы."
  fi
}

# zor started in a shell of its own in the working folder $dir, up to the Lüscher database menu.
zor_to_luscher_database_menu() {
  tmux_start "$dir"
  tmux_run "TERM=xterm-256color LANG=C.UTF-8 '$bin'"
  zor_to_main_menu "$dir"
  tmux_keys Down Down Down Down
  tmux_wait_for "──>Работа с базами по тесту ЛЮШЕРА."
  tmux_keys Enter
  tmux_wait_for "Тест ЛЮШЕРА."
  tmux_wait_for "Меню работы с базами."
}

# The title picture, when the folder ($1) has one, waited for and passed with Enter.
zor_title() {
  [ -f "$1/zorit.tit" ] || return 0
  tmux_wait_for "Нажмите любую клавишу!"
  tmux_keys Enter
}

# From the database menu, its pull-down closed, to the end of zor: both exit questions answered
# yes, the shell's prompt back.
zor_exit_from_database_menu() {
  tmux_keys Escape
  tmux_wait_for "Вы хотите выйти в основное меню системы (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Основное меню системы."
  zor_exit_from_main_menu
}

# From a personal data form of a new run back to the main menu: the form left with Esc, its
# question answered yes and the notice that the input was interrupted passed.
zor_form_abandoned() {
  tmux_keys Escape
  tmux_wait_for "(+/-) ?"
  tmux_text "+"
  tmux_wait_for "Ввод прерван."
  tmux_keys Space
  tmux_wait_for "Основное меню системы."
}

# From the main menu to the end of zor: the exit question answered yes, the shell's prompt
# back.
zor_exit_from_main_menu() {
  tmux_keys Escape
  tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
  tmux_text "+"
  tmux_wait_prompt
}

# On a terminal of fewer than 16 colours (as the session's description has them) zor asks
# before a Lüscher run whether to run it; the run is taken.
zor_colour_question_passed() {
  local colours
  colours=$(tput -T "${E2E_TERM:-screen}" colors 2>/dev/null) || colours=0
  ((colours >= 16)) && return 0
  tmux_wait_for "Цвета карточек не различить. Проводим тест (+/-) ?"
  tmux_text "+"
  tmux_wait_gone "Цвета карточек не различить."
}

# zor_luscher_form NAME BIRTH: from the instruction of a Lüscher run through the form to the
# card screen.
zor_luscher_form() {
  zor_colour_question_passed
  tmux_wait_for "Прочтите и запомните !"
  tmux_keys Enter
  tmux_wait_for "Фамилия Имя Отчество"
  tmux_text "$1"
  tmux_keys Down
  tmux_text "$2"
  tmux_keys Enter
  tmux_wait_for "Все заполнено правильно (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Выбор карточек."
}

# zor_luscher_cards NAME BIRTH: from the instruction of a Lüscher run through the form to the
# cards, taken from the last to the first; it waits at the question whether all is right.
zor_luscher_cards() {
  zor_luscher_form "$1" "$2"
  tmux_keys Left
  local k
  for ((k = 0; k < 7; k++)); do
    zor_choose_card "$k" 0.9
  done
  tmux_wait_for "Вы правильно все выбрали (+/-) ?"
}

# zor_choose_card LANDED SECONDS: once LANDED cards have glided into place (their names stand on
# row 22), waits SECONDS and takes the card under the pointer, so that the wait shows in the
# card's time however slowly a busy machine draws the glide.
zor_choose_card() {
  local start=$SECONDS
  until [ "$(tmux_capture | sed -n 23p | wc -w)" -ge "$1" ]; do
    ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "$1 cards did not land within ${E2E_TIMEOUT}s"
    sleep 0.05
  done
  sleep "$2"
  tmux_keys Enter
}

# zor_yampolsky_sheet NAME: from the main menu through the instruction and the form of a simple
# Yampolsky run to its sheet, the answer keys y and n chosen.
zor_yampolsky_sheet() {
  tmux_keys Down Enter
  tmux_wait_for "Прочтите и запомните !"
  tmux_keys Enter
  zor_yampolsky_form "$1"
}

# zor_yampolsky_form NAME: from a Yampolsky form to its sheet, the answer keys y and n chosen.
zor_yampolsky_form() {
  tmux_wait_for "Занесение анкетных данных"
  tmux_text "$1"
  tmux_keys Enter Enter Enter Enter
  tmux_wait_for "ДА"
  tmux_text "y"
  tmux_wait_for "НЕТ"
  tmux_text "n"
  tmux_wait_for "клавиша НЕТ"
}

# zor_paced_answers ANSWERS BURST PAUSED: types the answer keys BURST at a time, 0.2 s apart;
# before answer PAUSED (from 1, the first of a burst), once its question is shown, waits 1.5 s.
zor_paced_answers() {
  local k
  for ((k = 0; k < ${#1}; k += $2)); do
    if ((k + 1 == $3)); then
      tmux_wait_match "^ +$3 +│"
      sleep 1.5
    fi
    tmux_text "${1:k:$2}"
    sleep 0.2
  done
}

# The records of a dBase file ($1), one line each: the deletion flag, then the fields named
# after the file, '|' between them. A file it cannot read gives a line saying so, so that no
# check for an empty file passes on it.
zor_records() {
  python3 "$here/tests/support/dbf_read.py" "$@" || echo "unreadable: $1"
}

# The process of the zor that the pane's shell runs.
zor_pid() {
  pgrep -P "$(_tmux display-message -p -t e2e '#{pane_pid}')" -x zor
}

# dbf_records FILE: the records of a dBase file, each as one line of hexadecimal bytes.
dbf_records() {
  python3 - "$1" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read()
count, head, size = struct.unpack_from('<IHH', data, 4)
for i in range(count):
    print(data[head + i * size: head + (i + 1) * size].hex())
PY
}

# type_answers ANSWERS FROM TO: types the answer keys FROM (from 0) up to TO, twenty at a time.
type_answers() {
  local k
  for ((k = $2; k < $3; k += 20)); do
    tmux_text "${1:k:$(($3 - k < 20 ? $3 - k : 20))}"
    sleep 0.2
  done
}

# zor_offer_run DIR: a start in a working folder with a run left unfinished, up to the offer
# that comes after the title.
zor_offer_run() {
  if [ ! -f "$1/zor.ini" ]; then
    tmux_wait_for "Не найден файл ZOR.INI!"
    tmux_keys Enter
  fi
  zor_title "$1"
  tmux_wait_for "Прерванное тестирование"
  tmux_wait_for "Продолжим тестирование (+/-) ?"
}

# zor_menu_after_offer DIR: the main menu, built for the first time after the runs offered at
# the start; without zor.ini the settings are missed once more.
zor_menu_after_offer() {
  if [ ! -f "$1/zor.ini" ]; then
    tmux_wait_for "Не найден файл ZOR.INI!"
    tmux_keys Enter
  fi
  tmux_wait_for "Основное меню системы."
}

# zor_same_run PLAIN DIR DATABASE REPORT: the run in the folder DIR stored the one blank that
# the run in PLAIN stored, byte for byte, printed the same report, and left no journal.
zor_same_run() {
  [ "$(dbf_records "$1/$3" | wc -l)" = 1 ] || e2e_fail "the plain run stored no blank"
  [ "$(dbf_records "$2/$3")" = "$(dbf_records "$1/$3")" ] ||
    e2e_fail "the resumed run stored $(dbf_records "$2/$3"), not $(dbf_records "$1/$3")"
  cmp -s "$2/$4" "$1/$4" || e2e_fail "the resumed run's $4 differs"
  [ -z "$(ls "$2"/*.jnl 2>/dev/null)" ] || e2e_fail "a journal is left: $(ls "$2"/*.jnl)"
}

# zor_record PIECE...: a live record as a line of hexadecimal bytes, as dbf_records gives it,
# made of PIECEs "WIDTH:TEXT": each text in CP866 and padded with blanks to its width; the text
# "@today" is today's date as a dBase date.
zor_record() {
  python3 - "$@" <<'PY'
import datetime, sys
record = b" "
for piece in sys.argv[1:]:
    width, text = piece.split(":", 1)
    if text == "@today":
        text = datetime.date.today().strftime("%Y%m%d")
    record += text.encode("cp866").ljust(int(width), b" ")
print(record.hex())
PY
}

# zor_expect_record DATABASE N HEX: record N (from 1) of the database holds HEX, byte for byte.
zor_expect_record() {
  local got
  got=$(dbf_records "$1" | sed -n "$2p")
  [ "$got" = "$3" ] || e2e_fail "record $2 of $(basename "$1") is $got, not $3"
}

# zor_blank_id STEM N: the identity of the blank of record N (from 1) of the database STEM.dbf
# in $dir, from its one row in STEM_blanks.dbf, which must name this station and the times the
# test began and ended. The identity is left in $blank_id.
zor_blank_id() {
  local rows id station started finished
  rows=$(zor_records "$dir/$1_blanks.dbf" BLANK_ID RECNO STATION STARTED FINISHED |
    awk -F'|' -v n="$2" '$3 + 0 == n')
  [ "$(wc -l <<<"$rows")" = 1 ] || e2e_fail "$1_blanks.dbf holds for record $2: $rows"
  IFS='|' read -r _ id _ station started finished <<<"$rows"
  local uuid='^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$'
  [[ $id =~ $uuid ]] || e2e_fail "the identity of blank $2 is $id"
  [ "$station" = "$(hostname | cut -c1-64)" ] || e2e_fail "blank $2 names the station $station"
  local stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
  [[ $started =~ $stamp && $finished =~ $stamp && ! $finished < $started ]] ||
    e2e_fail "blank $2 began $started and ended $finished"
  blank_id=$id
}

# zor_check_items STEM ANSWERS WAITED MS: the item rows of $blank_id in STEM_items.dbf in $dir,
# one per answer of ANSWERS (as the table keeps them: + or -, or the colour digits in the order
# chosen), in item order, unchanged, none after a pause, none taking a minute; answer WAITED
# (from 1) came after at least MS milliseconds.
zor_check_items() {
  local bad
  bad=$(zor_records "$dir/$1_items.dbf" BLANK_ID ITEM ANSWER MS CHANGES PAUSED | awk -F'|' \
    -v id="$blank_id" -v answers="$2" -v waited="$3" -v least="$4" '
    $2 != id { next }
    { n++; ms = $5 + 0 }
    $3 + 0 != n || $4 != substr(answers, n, 1) || $5 !~ /^ *[0-9]+$/ || ms >= 60000 ||
      $6 + 0 != 0 || $7 != "F" || (n == waited && ms < least) { print n ": " $0 }
    END { if (n != length(answers)) print n + 0 " rows for " length(answers) " answers" }')
  [ -z "$bad" ] || e2e_fail "item rows of $1: $bad"
}
