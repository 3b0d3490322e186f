#!/usr/bin/env bash
# zor's full Lüscher test on a real terminal: the database menu fills in a blank (form and
# cards), which lustest.dbf then holds byte for byte as ever, with its rows beside it; the
# results of the stored blank are shown from the list of blanks and its report written; the blank
# is deleted again and the file packed, its rows with it. The audit log holds the four events by
# the blank's identity, and its chain checks whole.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_blanks_folder lustest.dbf

# The records of lustest.dbf, one line each: flag, name, card order.
records() {
  zor_records "$dir/lustest.dbf" FIO CARDORDER
}

zor_to_luscher_database_menu

# Blanks, fill in a new one.
tmux_keys Enter
tmux_wait_for "─────>Заполнение бланка ответов."
tmux_keys Enter
tmux_wait_for "Занесение анкетных данных"
tmux_text "Петрова Анна"
tmux_keys Enter
tmux_wait_for "Все заполнено правильно (+/-) ?"
tmux_text "+"
tmux_wait_for "Ваш выбор"
for landed in 0 1 2 3 4 5 6; do
  zor_choose_card "$landed" 1.2
done
tmux_wait_for "Вы правильно все выбрали (+/-) ?"
tmux_text "+"
tmux_wait_for "─────>Заполнение бланка ответов."
[ "$(records)" = " |Петрова Анна|01234567" ] || e2e_fail "lustest.dbf holds: $(records)"
zor_expect_record "$dir/lustest.dbf" 1 "$(zor_record "40:Петрова Анна" 8: 8:@today 1:m 8:01234567)"
# Beside it one row for the blank and one per card, each chosen over a second after the one
# before; the margin is for a busy machine that lets zor start the card's clock late.
zor_blank_id lustest 1
added_id=$blank_id
zor_check_items lustest 01234567 4 900

# Results, the stored blank.
tmux_keys Right
tmux_wait_for "─────>Анализ бланка ответов и получение бланка результатов."
tmux_keys Enter
tmux_wait_for "Анализ бланков"
tmux_wait_for "Петрова Анна"
tmux_wait_for "Всего:   1"
tmux_keys Enter
tmux_wait_for "Результаты теста ЛЮШЕРА."
# Its report, to lusprn.txt.
tmux_text "2"
tmux_wait_for "Будете выводить текст в файл (+/-) ?"
tmux_text "+"
tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
tmux_wait_gone "Печатается текст!"
[ -s "$dir/lusprn.txt" ] || e2e_fail "the report is not in lusprn.txt"
tmux_keys Escape
tmux_wait_for "Анализ бланков"
tmux_keys Escape
tmux_wait_gone "Анализ бланков"

# Blanks, delete it.
tmux_keys Left Down Down
tmux_wait_for "─────>Удаление бланка ответов."
tmux_keys Enter
tmux_wait_for "Удаление бланков"
tmux_keys Enter
tmux_wait_for "Будет удален ОДИН бланк (+/-) ?"
tmux_text "+"
tmux_wait_for "Всего:   0"
tmux_keys Escape
tmux_wait_gone "Удаление бланков"
[ -z "$(records)" ] || e2e_fail "lustest.dbf still holds: $(records)"
[ -f "$dir/lustest.bak" ] || e2e_fail "packing left no lustest.bak"
for table in blanks items; do
  rows=$(zor_records "$dir/lustest_$table.dbf" BLANK_ID)
  [ -z "$rows" ] || e2e_fail "the pack left in lustest_$table.dbf: $rows"
done

tmux_keys Escape
tmux_wait_gone "─────>Удаление бланка ответов."
zor_exit_from_database_menu
tmux_wait_for "Спасибо за использование системы !"
status=$(tmux_last_status)
[ "$status" = 0 ] || e2e_fail "exit status '$status', 0 expected"

# The events: program, event, database and blank of each line, each from this user.
events=$(awk -F'\t' -v user="$(id -un)" 'NF == 8 && $2 == user { print $4, $5, $6, $7 }' \
  "$dir/audit.log")
expected="zor blank-added lustest.dbf $added_id
zor blank-analysed lustest.dbf $added_id
zor blank-printed lustest.dbf $added_id
zor blank-deleted lustest.dbf $added_id"
[ "$events" = "$expected" ] || e2e_fail "audit.log holds: $(cat "$dir/audit.log")"
psyexport="${BIN_DIR:-$here/build}/psyexport/psyexport"
"$psyexport" --check-audit "$dir" >/dev/null || e2e_fail "the audit chain of $dir does not check"
echo "ok"
