#!/usr/bin/env bash
# zor's full Leary test on a real terminal: two blanks filled in, which lyrtest.dbf then holds
# with every answer, byte for byte as ever, with their rows beside it; one corrected, which moves to the end of the file; both marked and
# analysed as a group; then both marked and deleted, the file packed with a backup.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_blanks_folder lyrtest.dbf

# The records of lyrtest.dbf, one line each: flag, rater, rated, sex, answers.
records() {
  zor_records "$dir/lyrtest.dbf" RATER RATED SEX ANSWERS
}

# The answers of a blank: statement n is "yes" when n is a multiple of $1.
answers() {
  local n s=""
  for n in $(seq 1 128); do
    if ((n % $1 == 0)); then s+="+"; else s+="-"; fi
  done
  echo "$s"
}

# Fills in a blank from the open " Бланки " box: rater, rated, the answers of `answers $3`.
fill_blank() {
  tmux_keys Enter
  tmux_wait_for "Занесение анкетных данных"
  tmux_keys Down
  tmux_text "$1"
  tmux_keys Down
  tmux_text "$2"
  tmux_keys Enter
  tmux_wait_for "Все заполнено правильно (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Выберите клавишу"
  tmux_text "a"
  sleep 0.3
  tmux_text "l"
  tmux_wait_for "клавиша НЕТ"
  local a
  a=$(answers "$3")
  for ((i = 0; i < 128; i++)); do
    if ((i == 63)); then
      tmux_wait_match "^ +64 +│"
      sleep 1.5
    fi
    if [ "${a:i:1}" = "+" ]; then tmux_text "a"; else tmux_text "l"; fi
    sleep 0.02
  done
  tmux_wait_match "^ +128 +│"
  tmux_keys Enter
  tmux_wait_for "─────>Заполнение бланка ответов."
  tmux_wait_gone "клавиша НЕТ"
}

tmux_start "$dir"
tmux_run "TERM=xterm-256color LANG=C.UTF-8 '$bin'"
zor_to_main_menu "$dir"
tmux_keys Down Down
tmux_wait_for "──>Работа с базами по тесту ЛИРИ."
tmux_keys Enter
tmux_wait_for "Меню работы с базами."
tmux_keys Enter
tmux_wait_for "─────>Заполнение бланка ответов."

fill_blank "Иванов Иван" "Петров Пётр" 2
fill_blank "Сидорова Анна" "Петров Пётр" 3
expected=" |Иванов Иван|Петров Пётр|m|$(answers 2)
 |Сидорова Анна|Петров Пётр|m|$(answers 3)"
[ "$(records)" = "$expected" ] || e2e_fail "lyrtest.dbf holds: $(records)"
# Byte for byte as ever, each with its rows beside it; answer 64 came after a pause of 1.5 s.
for n in 1 2; do
  rater=$([ $n = 1 ] && echo "Иванов Иван" || echo "Сидорова Анна")
  zor_expect_record "$dir/lyrtest.dbf" $n \
    "$(zor_record 1:0 "40:$rater" "40:Петров Пётр" 8: 8:@today 1:m "128:$(answers $((n + 1)))")"
  zor_blank_id lyrtest $n
  zor_check_items lyrtest "$(answers $((n + 1)))" 64 1000
done

# Blanks, correct the first one's rated name; its answers stay.
tmux_keys Down
tmux_wait_for "─────>Просмотр и коррекция бланка ответов."
tmux_keys Enter
tmux_wait_for "Исправление бланков"
tmux_keys Enter
tmux_wait_for "Все заполнено правильно (+/-) ?"
tmux_text "-"
tmux_wait_gone "Все заполнено правильно (+/-) ?"
tmux_keys Down Down End
tmux_text " мл."
tmux_keys Enter
tmux_wait_for "Все заполнено правильно (+/-) ?"
tmux_text "+"
tmux_wait_for "Будем исправлять бланк ответов (+/-) ?"
tmux_text "-"
tmux_wait_for "Запишем исправления (+/-) ?"
tmux_text "+"
tmux_wait_match "│Петров Пётр мл\. +│"
expected=" |Сидорова Анна|Петров Пётр|m|$(answers 3)
 |Иванов Иван|Петров Пётр мл.|m|$(answers 2)"
[ "$(records)" = "$expected" ] || e2e_fail "lyrtest.dbf holds after the correction: $(records)"
[ -f "$dir/lyrtest.bak" ] || e2e_fail "packing left no lyrtest.bak"
tmux_keys Escape
tmux_wait_gone "Исправление бланков"

# Results: both blanks marked and analysed as a group.
tmux_keys Right
tmux_wait_for "─────>Анализ бланка ответов и получение бланка результатов."
tmux_keys Enter
tmux_wait_for "Анализ бланков"
tmux_keys IC Down IC Enter
tmux_wait_for "Будет проанализировано   2 бланка (+/-) ?"
tmux_text "+"
tmux_wait_for "Результаты теста ЛИРИ"
tmux_expect_line 1 "Группа товарищей"
tmux_expect_line 2 "Петров Пётр мл."
tmux_keys Escape
tmux_wait_for "Анализ бланков"
tmux_keys Escape
tmux_wait_gone "Анализ бланков"

# Blanks: both marked and deleted. The box is still on " Коррекция бланка  ".
tmux_keys Left Down
tmux_wait_for "─────>Удаление бланка ответов."
tmux_keys Enter
tmux_wait_for "Удаление бланков"
tmux_keys IC Down IC Enter
tmux_wait_for "Будет удалено   2 бланка (+/-) ?"
tmux_text "+"
tmux_wait_for "Всего:   0"
[ -z "$(records)" ] || e2e_fail "lyrtest.dbf still holds: $(records)"
tmux_keys Escape
tmux_wait_gone "Удаление бланков"

tmux_keys Escape
tmux_wait_gone "─────>Удаление бланка ответов."
zor_exit_from_database_menu
status=$(tmux_last_status)
[ "$status" = 0 ] || e2e_fail "exit status '$status', 0 expected"
echo "ok"
