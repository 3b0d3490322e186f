#!/usr/bin/env bash
# zor's main menu on a real terminal that describes few keys (TERM=screen inside tmux): the
# highlight follows Down, Up, End and Home, Esc asks the exit question, "+" ends the program
# with the farewell screen left above the shell prompt, and the terminal is as it was.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_folder zorit.tit

# Screen rows of the main menu's items, and the descriptions of those the test visits.
item_rows=(5 6 7 8 9 10 13 15)
first="──>Работа с базами по тесту ЯМПОЛЬСКОГО."
second="──>Заполнение бланка и получение результата по тесту ЯМПОЛЬСКОГО."
last="──>Выход в DOS."

# The colour changes along one screen row, without its text.
colours() { _tmux capture-pane -p -e -t e2e -S "$1" -E "$1" | grep -o $'\e\[[0-9;]*m' | tr -d '\n'; }

# expect_highlight ITEM DESCRIPTION: the description is shown and only that item stands out.
expect_highlight() {
  tmux_wait_for "$2"
  local on=${item_rows[$1]} off=() r
  for r in "${item_rows[@]}"; do [ "$r" = "$on" ] || off+=("$r"); done
  local plain
  plain=$(colours "${off[0]}")
  [ "$(colours "$on")" != "$plain" ] || e2e_fail "item $1 (row $on) is not highlighted"
  for r in "${off[@]}"; do
    [ "$(colours "$r")" = "$plain" ] || e2e_fail "row $r is drawn unlike the other items"
  done
}

tmux_start "$dir"
tmux_run "$bin"
# A fresh folder has the shipped zor.ini: the title, then the menu, with no message between.
zor_to_main_menu "$dir"

expect_highlight 0 "$first"
tmux_keys Down
expect_highlight 1 "$second"
tmux_keys Up
expect_highlight 0 "$first"
tmux_keys End
expect_highlight 7 "$last"
tmux_keys Home
expect_highlight 0 "$first"

tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "+"
tmux_wait_for "Спасибо за использование системы !"
tmux_wait_prompt
tmux_expect_line 5 "Спасибо за использование системы !"
tmux_expect_line 11 "$E2E_PROMPT"
status=$(tmux_last_status)
[ "$status" = 0 ] || e2e_fail "zor ended with status $status, 0 expected"
tmux_check_sane
echo "ok"
