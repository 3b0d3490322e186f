#!/usr/bin/env bash
# zor's main menu in a terminal that shrinks below 80x25 and grows again: a notice says the
# window is too small and keys are not passed on meanwhile; at full size the screen is whole
# again with the same item highlighted.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_folder zorit.tit

tmux_start "$dir"
tmux_run "$bin"
zor_to_main_menu "$dir"
tmux_wait_for "──>Работа с базами по тесту ЯМПОЛЬСКОГО."

_tmux resize-window -t e2e -x 60 -y 20
tmux_wait_for "Окно терминала слишком мало."
tmux_wait_for "сейчас 60 × 20"
tmux_wait_gone "Основное меню системы."
tmux_keys Down Down

_tmux resize-window -t e2e -x 80 -y 25
tmux_wait_for "Основное меню системы."
tmux_wait_gone "Окно терминала слишком мало."
tmux_expect_line 21 "──>Работа с базами по тесту ЯМПОЛЬСКОГО."
tmux_expect_line 24 "<ESC>- возврат"

# Larger than 80x25 is fine: the screen stands in the middle.
_tmux resize-window -t e2e -x 100 -y 30
tmux_wait_for "Основное меню системы."
tmux_keys Down
tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЯМПОЛЬСКОГО."
tmux_wait_match "^ {10}╔═════"
tmux_expect_line 2 "╔═════"

tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "+"
tmux_wait_prompt
status=$(tmux_last_status)
[ "$status" = 0 ] || e2e_fail "zor ended with status $status, 0 expected"
tmux_check_sane
echo "ok"
