#!/usr/bin/env bash
# The reader mode on a real terminal: after each key of a scripted zor, vt3 and kmt run the
# pane's cursor is shown and stands on the item, row, field, bar or question with the focus;
# without the mode zor keeps its cursor hidden. Started by --screen-reader or by
# PSY_SCREEN_READER=1.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"
. "$(dirname "$0")/lib_vt3.sh"

vt3_bin=$(realpath "${BIN_DIR:-build}/vt3/vt3")
kmt_bin=$(realpath "${BIN_DIR:-build}/kmt/kmt")
[ -x "$vt3_bin" ] || e2e_skip "$vt3_bin was not built"
[ -x "$kmt_bin" ] || e2e_skip "$kmt_bin was not built"

# The cursor: its column, its row and whether it shows.
cursor() { _tmux display-message -p -t "$E2E_SESSION" '#{cursor_x} #{cursor_y} #{cursor_flag}'; }

# expect_focus PATTERN [ROW COLUMN]: waits until the cursor shows and the screen from it to
# the end of its row matches the glob PATTERN, at ROW and COLUMN when given.
expect_focus() {
  local start=$SECONDS x y shown line
  while true; do
    read -r x y shown <<<"$(cursor)"
    line=$(tmux_capture | sed -n "$((y + 1))p")
    # shellcheck disable=SC2053 # the pattern is a glob
    if [[ $shown == 1 && ${line:x} == $1 ]] && [[ $# -lt 3 || "$y $x" == "$2 $3" ]]; then
      return 0
    fi
    ((SECONDS - start >= E2E_TIMEOUT)) &&
      e2e_fail "the cursor at row $y, column $x (shown: $shown) is not on \"$1\": \"${line:x}\""
    sleep 0.05
  done
}

# expect_typed TEXT: the cursor shows right after TEXT.
expect_typed() {
  local start=$SECONDS x y shown line
  while true; do
    read -r x y shown <<<"$(cursor)"
    line=$(tmux_capture | sed -n "$((y + 1))p")
    [[ $shown == 1 && ${line:0:x} == *"$1" ]] && return 0
    ((SECONDS - start >= E2E_TIMEOUT)) &&
      e2e_fail "the cursor at row $y, column $x (shown: $shown) does not follow \"$1\": \"$line\""
    sleep 0.05
  done
}

# ---- zor: the main menu, the instruction, the form, the answer keys, the questions --------
zor_folder zorit.tit tyatest.dbf tyaques.mbt tyacommh.mbt tyacomml.mbt
tmux_start "$dir"
# Without the mode the menu's cursor stays hidden, as it always was.
tmux_run "'$bin'"
zor_to_main_menu "$dir"
sleep 0.3
[[ $(cursor) == *" 0" ]] || e2e_fail "without the mode zor's cursor shows: $(cursor)"
tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
sleep 0.3
[[ $(cursor) == *" 0" ]] || e2e_fail "without the mode the question shows the cursor: $(cursor)"
tmux_text "+"
tmux_wait_prompt

tmux_run "'$bin' --screen-reader"
zor_to_main_menu "$dir"
expect_focus " Тест ЯМПОЛЬСКОГО (полный)*" 5 30
tmux_keys Down
expect_focus " Тест ЯМПОЛЬСКОГО (простой)*" 6 30
tmux_keys End
expect_focus " Выход*" 15 30
tmux_keys Escape
expect_focus "Вы действительно хотите выйти в DOS (+/-) ?*"
tmux_text "-"
expect_focus " Выход*" 15 30
tmux_keys Home Down Enter
tmux_wait_for "Прочтите и запомните !"
tmux_keys Enter
tmux_wait_for "Занесение анкетных данных"
tmux_text "Сидоров"
expect_typed "Сидоров"
tmux_keys Enter Enter Enter Enter
expect_focus "Выберите клавишу, которая будет соответствовать*"
tmux_text "y"
tmux_wait_for "НЕТ"
expect_focus "Выберите клавишу, которая будет соответствовать*"
tmux_text "n"
tmux_wait_for "клавиша НЕТ"
expect_focus "?*" 16 7
question=$(tmux_capture | sed -n 17p)
tmux_text "y"
tmux_wait_match "^ +2 +│"
expect_focus "?*" 16 7
[ "$(tmux_capture | sed -n 17p)" != "$question" ] || e2e_fail "the second question is the first"
tmux_keys Escape
expect_focus "Вы действительно хотите закончить (+/-) ?*"
tmux_text "-"
expect_focus "?*" 16 7
tmux_keys Escape
expect_focus "Вы действительно хотите закончить (+/-) ?*"
tmux_text "+"
expect_focus "Ввод прерван. В базу бланк не записан.*"
tmux_keys Enter
tmux_wait_for "Основное меню системы."
expect_focus " Тест ЯМПОЛЬСКОГО (простой)*" 6 30
zor_exit_from_main_menu


# ---- vt3, by the variable: the menu, the form, the questions and their answer bar ---------
data=$(e2e_tempdir)
tmux_run "clear; PSY_SCREEN_READER=1 '$vt3_bin' '$data/'"
expect_focus "       Первичный опрос*" 9 17
tmux_keys Down
expect_focus "       Вывод результатов на экран*" 10 17
sleep 0.2
tmux_keys Up
expect_focus "       Первичный опрос*" 9 17
tmux_keys Enter
for typed in gtnhjd:ПЕТРОВ bdfy:ИВАН gtnhjdbx:ПЕТРОВИЧ v:М irjkf:ШКОЛА 1968:1968; do
  tmux_text "${typed%%:*}"
  expect_typed "${typed#*:}"
  tmux_keys Enter
done
expect_focus "И Н С Т Р У К Ц И Я*" 3 29
tmux_keys Enter
for q in $(seq 1 57); do
  tmux_wait_for "$(printf 'Вопрос %2d (%2d %%)' "$q" $((q * 100 / 57)))"
  if ((q <= 2)); then
    [ "$q" = 1 ] && expect_focus "Часто ли Вы испытываете тягу к новым впечатлениям,*" 5 15
    [ "$q" = 2 ] && expect_focus "[^ ]*" 5
    tmux_keys Down
    expect_focus "    Нет *" 11 34
    tmux_keys Up
    expect_focus "    Да *" 10 34
  fi
  tmux_keys Enter
done
vt3_menu_from 1 2
tmux_wait_for "Показатели:"
expect_focus "*" 0 0
tmux_keys Enter
tmux_wait_for "неуравновешенный, сильный, подвижный"
expect_focus "*" 0 0
tmux_keys Enter
vt3_menu_from 2 5
tmux_wait_prompt

# ---- kmt: the instruction, each question, the answer as it is typed --------------------
tmux_run "clear; '$kmt_bin' --screen-reader"
expect_focus "Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь  ║" 11 10
tmux_keys Space
expect_focus "1. Вам предстоит деловая встреча*" 12 10
tmux_text "y"
expect_typed "y"
tmux_keys BSpace
tmux_text "s"
expect_typed "s"
tmux_keys Enter
expect_focus "2. Откладываете ли Вы визит к врачу*" 12 10
tmux_text "x"
tmux_keys Enter
tmux_wait_for "повторите ввод"
expect_focus "2. Откладываете ли Вы визит к врачу*"
for q in $(seq 2 16); do
  tmux_text "y"
  tmux_keys Enter
  ((q < 16)) && expect_focus "$((q + 1)). *"
done
expect_focus "Вы явно некоммуникабельны, и это беда, от*"
tmux_keys Enter
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "kmt did not end with status 0"
echo "the cursor stood on the focus of zor, vt3 and kmt in reader mode; zor's stayed hidden without it"
