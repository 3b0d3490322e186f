#!/usr/bin/env bash
# zor on a real terminal in a fresh working folder: the missing-settings message, the title
# picture, the main menu, a declined and an accepted exit question, the farewell screen.
set -u
. "$(dirname "$0")/lib_tmux.sh"

bin="${BIN_DIR:-build}/zor/zor"
stage="${WORKDIR_STAGE:-build/workdir}"
[ -x "$bin" ] || e2e_skip "$bin was not built"
[ -f "$stage/zorit.tit" ] || e2e_skip "no staged zorit.tit in $stage"
bin=$(realpath "$bin")

# Only the title picture: no settings, no databases.
work=$(e2e_tempdir)
cp "$stage/zorit.tit" "$work/" || e2e_fail "could not copy zorit.tit into $work"

expect_not() {
  if tmux_capture | grep -qF -- "$1"; then e2e_fail "the screen shows \"$1\""; fi
}

tmux_start "$work"
tmux_run "TERM=xterm-256color LANG=C.UTF-8 '$bin'"

tmux_wait_for "Не найден файл ZOR.INI! Установки проводятся по умолчанию."
tmux_keys Enter
tmux_wait_for "Нажмите любую клавишу!"
tmux_wait_for "Система психологического тестирования"
tmux_wait_for "Люшера"
tmux_keys Enter
# The main screen reads the settings again, so the message comes once more.
tmux_wait_for "Не найден файл ZOR.INI!"
tmux_keys Enter
tmux_wait_for "Основное меню системы."
tmux_wait_for "──>Работа с базами по тесту ЯМПОЛЬСКОГО."

tmux_keys Down Down
tmux_wait_for "──>Работа с базами по тесту ЛИРИ."
tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "-"
sleep 0.3
tmux_wait_for "──>Работа с базами по тесту ЛИРИ."
expect_not "Вы действительно хотите выйти"

tmux_keys End
tmux_wait_for "──>Выход в DOS."
tmux_keys Enter
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "+"
tmux_wait_for "Спасибо за использование системы !"
tmux_wait_for "всего :    00 часов 00 минут"

tmux_wait_prompt
status=$(tmux_last_status)
[ "$status" = 0 ] || e2e_fail "exit status '$status', 0 expected"
[ ! -e "$work/zor.ini" ] || e2e_fail "zor.ini was created"
echo "ok"
