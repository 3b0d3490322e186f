#!/usr/bin/env bash
# A Leary blank added from the database menu, its terminal closed (SIGHUP) at statement 60 of
# 128, and taken up again at the next start: the offer names the rater, the test and the 59
# answers given; "+" opens the database menu and the sheet at statement 60. The blank stored,
# and the report of its analysis, are those of the same blank filled in without the break.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v python3 >/dev/null 2>&1 || e2e_skip "python3 is needed to read lyrtest.dbf"

answers=""
for ((n = 1; n <= 128; n++)); do
  if ((n % 4 == 1 || n % 7 == 0)); then answers+="a"; else answers+="l"; fi
done

# From the main menu to the sheet of a blank added in the database menu.
start_blank() {
  tmux_keys Down Down Enter
  tmux_wait_for "Меню работы с базами."
  tmux_keys Enter
  tmux_wait_for "─────>Заполнение бланка ответов."
  tmux_keys Enter
  tmux_wait_for "Занесение анкетных данных"
  tmux_keys Down
  tmux_text "Иванова Мария"
  tmux_keys Down
  tmux_text "Петров Пётр"
  tmux_keys Enter
  tmux_wait_for "Все заполнено правильно (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Выберите клавишу"
  tmux_text "a"
  sleep 0.3
  tmux_text "l"
  tmux_wait_for "клавиша НЕТ"
}

# From the results bar, its box open: the one blank analysed, the report to lyrprn.txt, and
# the database menu left with its box closed.
analyse_blank() {
  tmux_wait_for "─────>Анализ бланка ответов и получение бланка результатов."
  tmux_keys Enter
  tmux_wait_for "Анализ бланков"
  tmux_keys Enter
  tmux_wait_for "Будет проанализирован ОДИН бланк (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Результаты теста ЛИРИ"
  tmux_keys 2
  tmux_wait_for "Будете выводить текст в файл (+/-) ?"
  tmux_text "+"
  tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
  tmux_keys 0
  tmux_wait_for "Анализ бланков"
  tmux_keys Escape
  tmux_wait_gone "Анализ бланков"
  tmux_keys Escape
  tmux_wait_gone "─────>Анализ бланка ответов и получение бланка результатов."
}

zor_folder lyrtest.dbf lyrques.mbt lyrcomm.mbt
rm -f "$dir/zorit.tit"
plain=$dir
tmux_start "$plain"
tmux_run "$bin"
zor_to_main_menu "$plain"
start_blank
type_answers "$answers" 0 128
tmux_wait_match "^ +128 +│"
tmux_keys Enter
tmux_wait_for "─────>Заполнение бланка ответов."
tmux_wait_gone "клавиша НЕТ"
tmux_keys Right
analyse_blank
zor_exit_from_database_menu

zor_folder zorit.tit lyrtest.dbf lyrques.mbt lyrcomm.mbt
tmux_run "cd '$dir' && clear && '$bin'"
zor_to_main_menu "$dir"
start_blank
type_answers "$answers" 0 59
tmux_wait_match "^ +60 +│"
pid=$(zor_pid)
[ -n "$pid" ] || e2e_fail "zor's process was not found"
_tmux kill-pane -t e2e
start=$SECONDS
while [ -e "/proc/$pid" ] && [ "$(awk '{ print $3 }' "/proc/$pid/stat" 2>/dev/null)" != Z ]; do
  ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "zor went on after its pane was closed"
  sleep 0.05
done
[ -s "$dir/zor.jnl" ] || e2e_fail "the run cut off left no journal"

tmux_start "$dir"
tmux_run "'$bin'"
zor_offer_run "$dir"
tmux_wait_for "Тест ЛИРИ, заполнение бланка"
tmux_wait_for "Испытуемый: Иванова Мария"
tmux_wait_for "Дано ответов: 59 из 128"
tmux_text "+"
tmux_wait_match "^ +60 +│"
tmux_wait_for "клавиша НЕТ"
type_answers "$answers" 59 128
tmux_wait_match "^ +128 +│"
tmux_keys Enter
tmux_wait_for "Меню работы с базами."
tmux_wait_gone "клавиша НЕТ"
tmux_keys Right Enter
analyse_blank
tmux_keys Escape
tmux_wait_for "Вы хотите выйти в основное меню системы (+/-) ?"
tmux_text "+"
zor_menu_after_offer "$dir"
zor_exit_from_main_menu

zor_same_run "$plain" "$dir" lyrtest.dbf lyrprn.txt
echo "ok"
