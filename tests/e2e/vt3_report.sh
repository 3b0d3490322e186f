#!/usr/bin/env bash
# vt3 worked from its menu as an operator does: a test run, the map and the temperament
# table, the report to a file with a Russian name (and to the archive in the data directory),
# the interpretation pages, and a report to a folder that does not exist, which ends the
# program with the I/O error and its number; then a run that ends from the menu.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_vt3.sh"

bin="${BIN_DIR:-build}/vt3/vt3"
[ -x "$bin" ] || e2e_skip "$bin was not built"
bin=$(realpath "$bin")
stage=${WORKDIR_STAGE:-${BIN_DIR:-build}/workdir}
[ -s "$stage/vt3.int" ] || e2e_skip "$stage/vt3.int was not built"

work=$(e2e_tempdir)
data=$(e2e_tempdir)
cp "$stage/vt3.int" "$work/"

tmux_start "$work"
tmux_run "'$bin' '$data/'"
vt3_test_run

vt3_menu_from 1 2
tmux_wait_for "║ Вывод║"
tmux_wait_for "ОСТОРОЖНЫЙ"
# The point: the row of Н 14 from the vertical axis out to the plotted Е 16.
tmux_wait_for "│∙∙∙∙"
tmux_wait_for "Показатели: Е = 15(выше среднего), Н = 14(выше среднего), Д =  3(выше среднего)"
tmux_expect_line 0 "КАРТА АЙЗЕНКА"
tmux_expect_line 24 "Показатели:"
tmux_keys Enter
tmux_wait_for "неуравновешенный, сильный, подвижный"
tmux_keys Enter

vt3_menu_from 2 3
tmux_wait_for "Укажите имя файла для вывода (PRN)"
# A mistyped folder: the error on the bottom row, the name asked again, the session kept.
vt3_field "нет/отчет.txt"
tmux_wait_for "Ошибка ввода-вывода 3 : нет/отчет.txt"
tmux_wait_for "Укажите имя файла для вывода (PRN)"
vt3_field "отчет.txt"
tmux_wait_for "<*>    Вывод результатов на печать"
report="$work/отчет.txt"
# The menu stays under the name's window: the archive is copied after the report is written.
start=$SECONDS
until [ -s "$report" ] && cmp -s "$report" "$data/vt3.dat"; do
  ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "the archive does not hold the same report"
  sleep 0.05
done
text=$(iconv -f CP866 -t UTF-8 "$report") || e2e_fail "the report is not CP866"
[[ $text == *"       Показатели : Е = 15(выше среднего) , Н = 14(выше среднего) , Д =  3(выше среднего) "* ]] ||
  e2e_fail "the report does not keep the full indicator line"
for want in "  методика ТЕСТ АЙЗЕНКА " "        ПЕТРОВ ИВАН ПЕТРОВИЧ" \
  "        Место работы, учебы :ШКОЛА" "        Год рождения : 1968" "   КАРТА АЙЗЕНКА"; do
  [[ $text == *"$want"$'\r'* ]] || e2e_fail "the report has no line \"$want\""
done
[[ $text == *$'\r\n'"          ОСТОРОЖНЫЙ "* ]] || e2e_fail "the report's map lacks ОСТОРОЖНЫЙ"
[[ $text == *"Д =  3(выше среднего) " ]] ||
  e2e_fail "the report does not end with the indicators and no line end"

vt3_menu_from 3 4
tmux_wait_for "РЕКОМЕНДАЦИИ ПО ИНТЕРПРЕТАЦИИ РЕЗУЛЬТАТОВ ТЕСТА АЙЗЕНКА"
tmux_keys Space
tmux_wait_for "ШКАЛА ДОСТОВЕРНОСТИ (Д)"
tmux_keys Escape
size=$(stat -c %s "$data/vt3.dat")
vt3_menu_from 4 3
tmux_wait_for "Укажите имя файла для вывода (PRN)"
vt3_field "$work/нет такой папки/отчет.txt"
# The error is shown and the name asked again; Esc gives up and the session goes on.
tmux_wait_for "Ошибка ввода-вывода 3 : $work/нет такой папки/отчет.txt"
tmux_wait_for "Укажите имя файла для вывода (PRN)"
tmux_keys Escape
tmux_wait_gone "Укажите имя файла для вывода (PRN)"
[ "$(stat -c %s "$data/vt3.dat")" = "$size" ] || e2e_fail "the failed report reached the archive"
vt3_menu_from 3 5
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "the end of work after a given-up report did not give status 0"

# Before any test run the results are refused, and the end of work gives status 0.
tmux_run "clear; '$bin' '$data/'"
vt3_menu_from 1 3
tmux_wait_for "Не    выполнен   шаг   тестирования"
tmux_keys Enter
tmux_wait_gone "Не    выполнен   шаг   тестирования"
vt3_menu_from 3 5
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "the end of work did not give status 0"
echo "vt3 ran a test, showed the map, wrote the report and the archive, paged the text and asked again after an I/O error"
