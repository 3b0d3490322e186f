#!/usr/bin/env bash
# kmt on a real terminal: from the instruction through sixteen answers to the result text,
# which stays on the screen when the program ends with status 0.
set -u
. "$(dirname "$0")/lib_tmux.sh"

bin="${BIN_DIR:-build}/kmt/kmt"
[ -x "$bin" ] || e2e_skip "$bin was not built"
bin=$(realpath "$bin")

expect_not() {
  if tmux_capture | grep -qF -- "$1"; then e2e_fail "the screen shows \"$1\""; fi
}

answer() {
  tmux_text "$1"
  tmux_keys Enter
}

repeat() { printf "%.0s$1" $(seq "$2"); }

# expect_window_row ROW: the row is blank and blue on magenta over the window's 58 columns,
# black on either side.
expect_window_row() {
  local want got
  want=$'\e[37m\e[40m'"$(repeat ' ' 7)"$'\e[34m\e[45m'"$(repeat ' ' 58)"$'\e[37m\e[40m'
  got=$(_tmux capture-pane -p -e -t e2e -S "$1" -E "$1")
  [ "$got" = "$want" ] || e2e_fail "row $1 is not the window's blank row: $(printf %q "$got")"
}

tmux_start "$(e2e_tempdir)"
tmux_run "$bin"
tmux_wait_for "Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь"
tmux_wait_for '"да" -Y, "нет" -N, "иногда" -S  и нажать <ENTER>'
expect_window_row 8
expect_window_row 19
tmux_keys Space
tmux_wait_for "║  1. Вам предстоит деловая встреча"
expect_not "Т Е С Т"

# A Cyrillic letter and an empty line are refused; the question comes again (had either
# counted, the long line below would answer the second question).
answer "да"
tmux_wait_for "повторите ввод"
tmux_wait_for "║  1. Вам предстоит деловая встреча"
tmux_keys Enter

# Keys without a character are not typed; a long line stays on its row; its first letter
# counts.
tmux_keys Escape Tab C-a F2 Up
tmux_text "$(repeat y 120)"
tmux_wait_for "$(repeat y 57)"
expect_not "$(repeat y 58)"
tmux_wait_for "╔═══"
tmux_wait_for "║  1. Вам предстоит деловая встреча"
tmux_keys Enter
tmux_wait_for "║  2. Откладываете ли Вы визит к врачу"

answer "Yes"
tmux_wait_for "║  3. Вызывает ли у Вас неудовольствие"
for q in $(seq 3 16); do
  answer y
  if [ "$q" -lt 16 ]; then tmux_wait_for "║  $((q + 1)). "; fi
done
tmux_wait_for "║  Вы явно некоммуникабельны, и это беда, от"
tmux_text "ok"
tmux_wait_for "ok"
tmux_keys Enter
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "kmt did not end with status 0"
tmux_wait_for "║  Вы явно некоммуникабельны, и это беда, от"
tmux_check_sane
echo "kmt ran from the instruction to the result text and ended with status 0"
