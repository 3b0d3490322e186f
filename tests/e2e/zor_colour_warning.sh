#!/usr/bin/env bash
# Before a simple Lüscher run zor says when the terminal shows too few colours to tell the
# cards apart (TERM=vt100) and offers not to run it: a minus goes back to the main menu and
# leaves no journal. Under xterm-256color the run starts with its instruction, unasked.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_folder zorit.tit lustest.dbf luscomm.mbt
question="Цвета карточек не различить. Проводим тест (+/-) ?"

# luscher_run TERM: zor under TERM, from its main menu to the item of the simple Lüscher run,
# chosen.
luscher_run() {
  tmux_run "clear; TERM=$1 '$bin'"
  zor_to_main_menu "$dir"
  tmux_keys Down Down Down Down Down
  tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЛЮШЕРА."
  tmux_keys Enter
}

tmux_start "$dir"
luscher_run vt100
tmux_wait_for "$question"
tmux_wait_for "На этом терминале меньше 16 цветов."
tmux_text "-"
tmux_wait_gone "$question"
tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЛЮШЕРА."
if tmux_capture | grep -qF "Прочтите и запомните !"; then e2e_fail "the run started after a minus"; fi
[ -e "$dir/zor.jnl" ] && e2e_fail "the declined run left a journal"
zor_exit_from_main_menu

luscher_run xterm-256color
tmux_wait_for "Прочтите и запомните !"
if tmux_capture | grep -qF "Цвета карточек"; then e2e_fail "asked under xterm-256color"; fi
tmux_keys Enter
tmux_wait_for "Фамилия Имя Отчество"
zor_form_abandoned
zor_exit_from_main_menu
echo "ok"
