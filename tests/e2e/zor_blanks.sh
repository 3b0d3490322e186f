#!/usr/bin/env bash
# zor's full Lüscher test on a real terminal: the database menu fills in a blank (form and
# cards), which lustest.dbf then holds byte for byte as ever, with its rows beside it; the
# results of the stored blank are shown from the list of blanks; the blank is deleted again and
# the file packed, its rows with it.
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
  zor_choose_card "$landed" 1
done
tmux_wait_for "Вы правильно все выбрали (+/-) ?"
tmux_text "+"
tmux_wait_for "─────>Заполнение бланка ответов."
[ "$(records)" = " |Петрова Анна|01234567" ] || e2e_fail "lustest.dbf holds: $(records)"
zor_expect_record "$dir/lustest.dbf" 1 "$(zor_record "40:Петрова Анна" 8: 8:@today 1:m 8:01234567)"
# Beside it one row for the blank and one per card, each chosen a second after the one before.
zor_blank_id lustest 1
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
echo "ok"
