#!/usr/bin/env bash
# The settings dialog on the real program: a folder that holds none of the expected files is
# named file by file, declining to save keeps the edits in the form, the option fields are
# changed with the arrows, and saving writes zor.ini, which the next start reads.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_folder zorit.tit tyatest.dbf tyaques.mbt tyacommh.mbt tyacomml.mbt lyrtest.dbf lyrques.mbt lyrcomm.mbt
rm -f "$dir/zor.ini"

tmux_start "$dir"
tmux_run "$bin"
zor_to_main_menu "$dir"

tmux_keys Down Down Down Down Down Down Enter
tmux_wait_for "Символы вывода на экран"
tmux_expect_line 13 "Черн/бел(с)   Цвет 1     Цвет 2  Ваш цвет(с)"
tmux_expect_line 19 "Да - '↑'     Нет - '↓'"

# The first folder holds nothing: its file is named, then the save question, declined.
tmux_text "nowhere/"
tmux_keys Enter
tmux_wait_for "Нет файла : nowhere/tyatest.dbf"
tmux_keys Enter
tmux_wait_for "Сохраним проведенные установки (+/-) ?"
tmux_text "-"
tmux_wait_gone "Сохраним проведенные установки (+/-) ?"
tmux_expect_line 3 "nowhere/"

# The folder cleared again; expert level, the printer, "Цвет 1", the pair y/n.
tmux_keys BSpace BSpace BSpace BSpace BSpace BSpace BSpace BSpace
tmux_keys Down Down Down Down Down Down Down Right Up Left Up Left Down Down Down Enter
tmux_wait_for "Выберите символы ответа ДА и НЕТ :"
tmux_keys Down Down Down Enter
tmux_wait_gone "Выберите символы ответа ДА и НЕТ :"
tmux_expect_line 19 "Да - 'y'     Нет - 'n'"
tmux_keys Up Enter
tmux_wait_for "Сохраним проведенные установки (+/-) ?"
tmux_text "+"
tmux_wait_for "Основное меню системы."
tmux_wait_gone "Символы вывода на экран"

ini="$dir/zor.ini"
[ -f "$ini" ] || e2e_fail "no zor.ini was written"
[ "$(stat -c %s "$ini")" = 245 ] || e2e_fail "zor.ini is $(stat -c %s "$ini") bytes, not 245"
head5=$(head -c 5 "$ini" | od -An -tx1 | tr -d ' \n')
[ "$head5" = "006d000103" ] || e2e_fail "zor.ini begins with $head5, not 00 6d 00 01 03"
[ "$(od -An -tx1 -j5 -N1 "$ini" | tr -d ' \n')" = 00 ] || e2e_fail "the first folder was kept"

tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "+"
tmux_wait_prompt

# The next start reads the saved settings: no message about zor.ini, and the form shows them.
tmux_run "$bin"
tmux_wait_for "Нажмите любую клавишу!"
tmux_capture | grep -qF "Не найден файл ZOR.INI!" && e2e_fail "zor.ini was not read"
tmux_keys Enter
tmux_wait_for "Основное меню системы."
tmux_keys Down Down Down Down Down Down Enter
tmux_wait_for "Символы вывода на экран"
tmux_expect_line 19 "Да - 'y'     Нет - 'n'"
tmux_keys Escape
tmux_wait_for "Вы действительно хотите закончить (+/-) ?"
tmux_text "+"
tmux_wait_gone "Символы вывода на экран"
tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "+"
tmux_wait_prompt
echo "ok"
