#!/usr/bin/env bash
# psysession on a real terminal: a respondent added while choosing, a sitting of all five tests
# killed (SIGKILL) at question 20 of the third test (vt3), and the next start offering the
# sitting, which goes on at that question and ends. Every test is stored once, each tied to the
# respondent and the one sitting in sittings.dbf, and no journal is left.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"
. "$(dirname "$0")/lib_psysession.sh"

psy="${BIN_DIR:-$here/build}/psysession/psysession"
[ -x "$psy" ] || e2e_skip "$psy was not built"
psy=$(realpath "$psy")
command -v python3 >/dev/null || e2e_skip "python3 is needed to read the databases"
zor_folder tyatest.dbf lyrtest.dbf lustest.dbf tyaques.mbt lyrques.mbt vt3.int
rm -f "$dir/zorit.tit"
printf '%s\n' "[Все пять]" "yampolsky" "leary" "vt3" "luscher" "kmt" >"$dir/batteries.txt"

yampolsky=""
for ((i = 1; i <= 257; i++)); do
  if ((i % 3 == 0)); then yampolsky+="n"; else yampolsky+="y"; fi
done
leary=""
for ((i = 1; i <= 128; i++)); do
  if ((i % 4 == 0)); then leary+="n"; else leary+="y"; fi
done

# A zor sheet: the instruction, the two answer keys, the answers, and the end of the sheet.
zor_sheet() {
  tmux_wait_for "Прочтите и запомните !"
  tmux_keys Enter
  tmux_wait_for "ДА"
  tmux_text "y"
  tmux_wait_for "НЕТ"
  tmux_text "n"
  tmux_wait_for "клавиша НЕТ"
  type_answers "$1" 0 "${#1}"
  tmux_keys Enter
}

# vt3's questions FROM to TO, "Нет" to those divisible by 3.
vt3_answers() {
  local q
  for q in $(seq "$1" "$2"); do
    tmux_wait_for "$(printf 'Вопрос %2d (%2d %%)' "$q" $((q * 100 / 57)))"
    ((q % 3 == 0)) && tmux_keys Down
    tmux_keys Enter
  done
}

pause_screen() {
  tmux_wait_for "$1"
  tmux_keys Enter
}

psy_pid() {
  pgrep -P "$(_tmux display-message -p -t e2e '#{pane_pid}')" -x psysession
}

tmux_start "$dir"
tmux_run "TERM=xterm-256color '$psy'"
tmux_wait_for "Испытуемые и сеансы тестирования."
tmux_keys Down Enter
tmux_wait_for "Выбор испытуемого для тестирования"
tmux_keys IC
tmux_wait_for "Новый испытуемый"
tmux_text "Сидоров"
tmux_keys Down
tmux_text "Иван"
tmux_keys Down Down
tmux_text "01012010"
tmux_keys Enter
tmux_wait_for "Все заполнено правильно (+/-) ?"
tmux_text "+"
tmux_wait_for "Сидоров Иван"
tmux_keys Enter
tmux_wait_for "Батарея тестов"
tmux_keys Enter

zor_sheet "$yampolsky"
pause_screen "Тест ЛИРИ"
zor_sheet "$leary"
pause_screen "Тест АЙЗЕНКА"
tmux_wait_for "И Н С Т Р У К Ц И Я"
tmux_keys Enter
vt3_answers 1 19
tmux_wait_for "Вопрос 20 (35 %)"
pid=$(psy_pid)
[ -n "$pid" ] || e2e_fail "psysession's process was not found"
kill -KILL "$pid"
tmux_wait_prompt
ls "$dir"/sitting*.jnl >/dev/null 2>&1 || e2e_fail "the killed sitting left no journal"

tmux_run "clear && TERM=xterm-256color '$psy'"
tmux_wait_for "Продолжить прерванное тестирование (+/-) ?"
tmux_text "+"
vt3_answers 20 57
pause_screen "Тест ЛЮШЕРА"
tmux_wait_for "Прочтите и запомните !"
tmux_keys Enter
tmux_wait_for "Выбор карточек."
for ((k = 0; k < 7; k++)); do
  tmux_keys Right Enter
  sleep 0.6
done
tmux_wait_for "Вы правильно все выбрали (+/-) ?"
tmux_text "+"
pause_screen "Тест на коммуникабельность"
tmux_wait_for "Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь"
tmux_keys Enter
kmt="ynsynsynsynsynsy"
for ((q = 1; q <= 16; q++)); do
  tmux_wait_for "$q. "
  tmux_text "${kmt:q-1:1}"
  tmux_keys Enter
done
tmux_wait_for "Тестирование завершено"
tmux_keys F9
tmux_wait_for "Сводка для психолога"
tmux_wait_for "экстраверсия"
tmux_text "x"
tmux_wait_for "Тестирование завершено"
tmux_keys Enter
psysession_exit

read_dbf() { python3 "$here/tests/support/dbf_read.py" "$@" || e2e_fail "could not read $1"; }
! ls "$dir"/*.jnl >/dev/null 2>&1 || e2e_fail "a journal was left: $(ls "$dir"/*.jnl)"
who=$(read_dbf "$dir/respondents.dbf" RESP_ID | cut -d'|' -f2)
rows=$(read_dbf "$dir/sittings.dbf" RESP_ID STEP TEST IDEAL)
expected=""
step=1
for test in yampolsky leary vt3 luscher kmt; do
  expected+=" |$who|$(printf '%2d' $step)|$test|F"$'\n'
  step=$((step + 1))
done
[ "$rows"$'\n' = "$expected" ] || e2e_fail "sittings.dbf holds:
$rows"
[ "$(read_dbf "$dir/sittings.dbf" SITTING_ID | sort -u | wc -l)" = 1 ] ||
  e2e_fail "the tests were stored under more than one sitting"
step=1
for stem in tyatest lyrtest Vt3 lustest kmttest; do
  [ "$(dbf_records "$dir/$stem.dbf" | wc -l)" = 1 ] || e2e_fail "$stem.dbf does not hold one record"
  blank=$(read_dbf "$dir/${stem}_blanks.dbf" BLANK_ID)
  tied=$(read_dbf "$dir/sittings.dbf" STEP BLANK_ID | grep "^ |$(printf '%2d' $step)|" | cut -d'|' -f3)
  [ "$blank" = " |$tied" ] || e2e_fail "$stem's blank $blank is not the one of step $step: $tied"
  step=$((step + 1))
done
echo "a sitting of five tests killed in the third and resumed stored each test once"
