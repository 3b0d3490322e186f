#!/usr/bin/env bash
# A simple Yampolsky run killed (SIGKILL) at question 200 of 257 and taken up again at the next
# start: the offer names the respondent, the test and the 199 answers given; "+" opens the
# sheet at question 200 with the answer keys and every earlier answer in place. The blank it
# stores and the report it prints are those of the same run without the kill, byte for byte,
# and no journal is left.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v python3 >/dev/null 2>&1 || e2e_skip "python3 is needed to read tyatest.dbf"

answers=""
for ((i = 1; i <= 257; i++)); do
  if ((i % 3 == 0)); then answers+="n"; else answers+="y"; fi
done

# From the last answer to the report in tyaprn.txt and back to the main menu.
finish_run() {
  tmux_wait_match "^ +257 +│"
  tmux_keys Enter
  tmux_wait_for "Текст по анализируемому тесту."
  tmux_keys 2
  tmux_wait_for "Будете выводить текст в файл (+/-) ?"
  tmux_text "+"
  tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
  tmux_keys 0
}

zor_folder zorit.tit tyatest.dbf tyaques.mbt tyacommh.mbt tyacomml.mbt
plain=$dir
tmux_start "$plain"
tmux_run "$bin"
zor_to_main_menu "$plain"
zor_yampolsky_sheet "Сидоров Иван"
type_answers "$answers" 0 257
finish_run
tmux_wait_for "Основное меню системы."
zor_exit_from_main_menu

zor_folder zorit.tit tyatest.dbf tyaques.mbt tyacommh.mbt tyacomml.mbt
tmux_run "cd '$dir' && clear && '$bin'"
zor_to_main_menu "$dir"
zor_yampolsky_sheet "Сидоров Иван"
type_answers "$answers" 0 199
tmux_wait_match "^ +200 +│"
pid=$(zor_pid)
[ -n "$pid" ] || e2e_fail "zor's process was not found"
kill -KILL "$pid"
tmux_wait_prompt
[ -s "$dir/zor.jnl" ] || e2e_fail "the killed run left no journal"
[ "$(dbf_records "$dir/tyatest.dbf")" = "" ] || e2e_fail "the killed run stored a blank"

tmux_run "clear && '$bin'"
zor_offer_run "$dir"
tmux_wait_for "Тест ЯМПОЛЬСКОГО, простой прогон"
tmux_wait_for "Испытуемый: Сидоров Иван"
tmux_wait_for "Дано ответов: 199 из 257"
tmux_text "+"
tmux_wait_match "^ +200 +│"
tmux_wait_for "клавиша НЕТ"
type_answers "$answers" 199 257
finish_run
zor_menu_after_offer "$dir"
zor_exit_from_main_menu

zor_same_run "$plain" "$dir" tyatest.dbf tyaprn.txt
echo "ok"
