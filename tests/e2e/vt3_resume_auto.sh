#!/usr/bin/env bash
# vt3 under /AUTO killed (SIGKILL) at question 40 of 57, and started again with the same
# command line, as a batch file would be: the offer names the respondent and the 39 answers
# given; "+" goes on at question 40 and the run ends unattended as it would have. Vt3.dbf
# gets exactly one record, equal byte for byte to that of the same run without the kill, and
# no journal is left. Beside it each run keeps its result's identity and the time of each
# answer, the answers given before the kill theirs, the one after it marked as after a pause;
# the run without the kill stores the bytes vt3 stored before it kept companions.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_vt3.sh"

bin="${BIN_DIR:-build}/vt3/vt3"
[ -x "$bin" ] || e2e_skip "$bin was not built"
bin=$(realpath "$bin")

# "Нет" to the questions with a number divisible by 3; those in $waited answered 0.4 s after
# they are shown.
waited=" 8 33 45 "
answer() {
  local q
  for q in $(seq "$1" "$2"); do
    tmux_wait_for "$(printf 'Вопрос %2d (%2d %%)' "$q" $((q * 100 / 57)))"
    [[ $waited == *" $q "* ]] && sleep 0.4
    ((q % 3 == 0)) && tmux_keys Down
    tmux_keys Enter
  done
}

# From the results map to the end, with status 0.
finish() {
  tmux_wait_for "ЭКСТРАВЕРСИЯ───►"
  tmux_keys Enter
  tmux_wait_for "меланхолик"
  tmux_keys Enter
  tmux_wait_prompt
  [ "$(tmux_last_status)" = 0 ] || e2e_fail "vt3 did not end with status 0"
}

work=$(e2e_tempdir)
plain=$(e2e_tempdir)
data=$(e2e_tempdir)
tmux_start "$work"

tmux_run "'$bin' /AUTO '$plain/'"
vt3_form ntcnjd bdfy gtnhjdbx v pfdjl 1980
answer 1 57
finish

tmux_run "clear; '$bin' /AUTO '$data/'"
vt3_form ntcnjd bdfy gtnhjdbx v pfdjl 1980
answer 1 39
tmux_wait_for "Вопрос 40 (70 %)"
pid=$(pgrep -P "$(_tmux display-message -p -t e2e '#{pane_pid}')" -x vt3)
[ -n "$pid" ] || e2e_fail "vt3's process was not found"
kill -KILL "$pid"
tmux_wait_prompt
[ -s "$data/vt3.jnl" ] || e2e_fail "the killed run left no journal"
[ -e "$data/Vt3.dbf" ] && e2e_fail "the killed run stored a result"

tmux_run "clear; '$bin' /AUTO '$data/'"
tmux_wait_for "Прерванное тестирование"
tmux_wait_for "Испытуемый: ТЕСТОВ ИВАН ПЕТРОВИЧ"
tmux_wait_for "Дано ответов: 39 из 57"
tmux_text "+"
answer 40 57
finish

[ "$(stat -c %s "$data/Vt3.dbf")" = 400 ] || e2e_fail "Vt3.dbf does not hold exactly one record"
cmp -s <(tail -c +322 "$data/Vt3.dbf" | head -c 78) <(tail -c +322 "$plain/Vt3.dbf" | head -c 78) ||
  e2e_fail "the record differs from the uninterrupted run's"
[ -z "$(ls "$data"/*.jnl 2>/dev/null)" ] || e2e_fail "a journal is left: $(ls "$data"/*.jnl)"
vt3_same_table "$plain/Vt3.dbf" "$(dirname "$0")/vt3_stored/auto_run.hex"
marks=$(vt3_marks " $(seq -s ' ' 3 3 57) ")
vt3_companions "$plain" "$marks" 0 0 "$waited"
vt3_companions "$data" "$marks" 1 40 "$waited"
echo "ok"
