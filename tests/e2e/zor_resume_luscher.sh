#!/usr/bin/env bash
# A simple Lüscher run ended by SIGTERM after 5 of its 8 cards and taken up again at the next
# start: the offer names the respondent and the 5 cards chosen; "+" opens the card screen with
# those 5 in the lower row and the other 3 above. The blank stored and the report printed are
# those of the same choice made without the break. Each card's time is kept beside the blank,
# the first one after the break marked.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v python3 >/dev/null 2>&1 || e2e_skip "python3 is needed to read lustest.dbf"

# From the main menu to the card screen of a simple run.
start_run() {
  tmux_keys Down Down Down Down Down Enter
  zor_luscher_form "Кузнецов Иван" 010101
}

# choose N: N cards, each the second of those left.
choose() {
  local k
  for ((k = 0; k < $1; k++)); do
    tmux_keys Right Enter
    sleep 0.6
  done
}

# From the confirmation to the report in lusprn.txt and back to the main menu.
finish_run() {
  tmux_wait_for "Вы правильно все выбрали (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Результаты теста ЛЮШЕРА."
  tmux_keys 2
  tmux_wait_for "Будете выводить текст в файл (+/-) ?"
  tmux_text "+"
  tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
  tmux_keys 0
}

zor_folder zorit.tit lustest.dbf luscomm.mbt
plain=$dir
tmux_start "$plain"
tmux_run "$bin"
zor_to_main_menu "$plain"
start_run
choose 7
finish_run
tmux_wait_for "Основное меню системы."
zor_exit_from_main_menu

zor_folder zorit.tit lustest.dbf luscomm.mbt
tmux_run "cd '$dir' && clear && '$bin'"
zor_to_main_menu "$dir"
start_run
choose 5
tmux_wait_for "Синий    Красный  Фиолет.  Черный   Серый"
pid=$(zor_pid)
[ -n "$pid" ] || e2e_fail "zor's process was not found"
kill -TERM "$pid"
tmux_wait_prompt
[ -s "$dir/zor.jnl" ] || e2e_fail "the run ended by SIGTERM left no journal"

tmux_run "clear && '$bin'"
zor_offer_run "$dir"
tmux_wait_for "Тест ЛЮШЕРА, простой прогон"
tmux_wait_for "Испытуемый: Кузнецов Иван"
tmux_wait_for "Выбрано карточек: 5 из 8"
tmux_text "+"
tmux_wait_for "Выбор карточек."
tmux_expect_line 22 "Синий    Красный  Фиолет.  Черный   Серый"
tmux_expect_line 12 "Зеленый  Желтый   Коричн."
choose 2
finish_run
zor_menu_after_offer "$dir"
zor_exit_from_main_menu

zor_same_run "$plain" "$dir" lustest.dbf lusprn.txt

# check_items FOLDER PAUSED: eight item rows under the blank's identity, places 1 to 8 with
# eight different cards, each chosen in a plausible time (the keys came 0.6 s apart, less the
# glide: most took a while, none a minute), PAUSED the places marked T.
check_items() {
  local id bad
  id=$(zor_records "$1/lustest_blanks.dbf" BLANK_ID | cut -d'|' -f2)
  [ -n "$id" ] || e2e_fail "no identity in $1/lustest_blanks.dbf"
  bad=$(zor_records "$1/lustest_items.dbf" BLANK_ID ITEM ANSWER MS CHANGES PAUSED | awk -F'|' \
    -v id="$id" -v paused="$2" '
    { ms = $5 + 0; mark = index(paused, NR) ? "T" : "F" }
    $2 != id || $3 + 0 != NR || $4 !~ /^[0-7]$/ || seen[$4]++ || ms >= 60000 || $7 != mark {
      print NR ": " $0
    }
    ms >= 50 { waited++ }
    END { if (NR != 8 || waited < 4) print NR " rows, " waited + 0 " of them waited" }')
  [ -z "$bad" ] || e2e_fail "item rows in $1: $bad"
}
check_items "$plain" ""
check_items "$dir" 6
echo "ok"
