#!/usr/bin/env bash
# vt3 /? on a real terminal: the key help asks for the pointer's reports although the pointer
# was never shown, so the left button ends it as a key does; the program ends with status 0
# and leaves the terminal as the shell had it. vt3 --help on a terminal shows the same help.
set -u
. "$(dirname "$0")/lib_tmux.sh"

bin="${BIN_DIR:-build}/vt3/vt3"
[ -x "$bin" ] || e2e_skip "$bin was not built"
bin=$(realpath "$bin")

dir=$(e2e_tempdir)
tmux_start "$dir"
tmux_run "$bin /?"
tmux_wait_for "Ключи в командной строке :"
tmux_wait_for "/HELP /?    - Вывести этот текст"

flag=$(_tmux display-message -p -t e2e '#{mouse_button_flag}')
[ "$flag" = 1 ] || e2e_fail "the key help does not ask the terminal for button reports"

# The left button held down passes both waits of the help, as it passes every wait while
# it is down; the program ends before it is let go.
_tmux send-keys -t e2e -l $'\e[<0;30;11M'
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "the key help did not end with status 0"
tmux_check_sane

tmux_run "clear; $bin --help"
tmux_wait_for "/HELP /?    - Вывести этот текст"
tmux_expect_line 1 "═ \"Экспресс\"-подсказка ═"
tmux_keys Enter
tmux_wait_for "Нажмите на любую клавишу .."
tmux_keys Enter
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "vt3 --help did not end with status 0"
[ -z "$(ls -A "$dir")" ] || e2e_fail "vt3 --help made files: $(ls -A "$dir")"
tmux_check_sane
echo "vt3 key help: passed"
