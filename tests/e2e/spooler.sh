#!/usr/bin/env bash
# Printing through a real print spooler: the test starts a cupsd of its own, in a private
# folder, with a raw queue whose backend keeps each job's text and title. zor and vt3 each
# print a report, titled in ASCII with the respondent, the test and the date, the title one
# argument of lp's; then a paused queue,
# a queue that takes no jobs and a stopped cupsd each give their reason on the screen, in
# the message window, and nothing of lp's or lpstat's reaches the terminal.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"
. "$(dirname "$0")/lib_vt3.sh"
. "$(dirname "$0")/lib_cups.sh"

vt3_bin=$(realpath "${BIN_DIR:-$here/build}/vt3/vt3")
[ -x "$vt3_bin" ] || e2e_skip "$vt3_bin was not built"
zor_printing_folder

cupsd_start
lpadmin -p PSY -E -v "psyout:$out" -m raw 2>/dev/null || e2e_fail "lpadmin could not make the queue"
lpadmin -d PSY || e2e_fail "lpadmin could not make PSY the default"

# zor: a simple Lüscher run and its report to the printer.
zor_luscher_results
zor_print
job_titled "Kuznetsov_I-luscher"
grep -qxE -- "\[-t\]\[Kuznetsov_I-luscher-[0-9]{4}-[0-9]{2}-[0-9]{2}\]" "$out/lp_args" ||
  e2e_fail "lp was not given the title as one argument: $(cat "$out/lp_args")"
grep -qF "       Фамилия Имя Отчество : Кузнецов Иван" "$out/jobs" ||
  e2e_fail "the job does not hold the report as UTF-8 text: $(head -5 "$out/jobs")"
grep -qF "                 Текст по анализируемому тесту." "$out/jobs" ||
  e2e_fail "the job does not hold the report's text page"
tmux_wait_gone "Печатается текст!"
tmux_wait_for "1Текст  2Печать"

# zor_refused REASON: the printer is not ready, with its reason under the question; "-"
# gives up.
zor_refused() {
  zor_print
  tmux_wait_for "Принтер не готов !!! Продолжим (+/-) ?"
  tmux_wait_for "$1"
  tmux_text "-"
  tmux_wait_gone "Принтер не готов !!!"
}

cupsdisable -r "Кончилась бумага" PSY
zor_refused "printer PSY disabled: Кончилась бумага"
cupsenable PSY
cupsreject -r "Closed for the night" PSY
zor_refused "PSY not accepting requests: Closed for the night"
# Going on all the same: lp refuses the job, and says why.
zor_print
tmux_wait_for "Принтер не готов !!! Продолжим (+/-) ?"
tmux_text "+"
tmux_wait_for "Вывод на принтер невозможен! Извините."
tmux_wait_for "lp: Destination \"PSY\" is not accepting jobs."
tmux_keys Enter
tmux_wait_gone "Вывод на принтер невозможен!"
cupsaccept PSY
cupsd_stop
zor_refused "lpstat: Scheduler is not running."

tmux_keys 0
tmux_wait_for "Основное меню системы."
zor_exit_from_main_menu
[ "$(tmux_last_status)" = 0 ] || e2e_fail "zor did not end with status 0"
screen=$(tmux_capture)
[[ $screen != *"lpstat:"* && $screen != *"lp:"* ]] || e2e_fail "the spooler's words reached the terminal"
[ "$(grep -c . "$out/titles")" = 1 ] || e2e_fail "jobs came that should not: $(cat "$out/titles")"

# vt3: a test run and its report to the printer, then the same three refusals.
cupsd_start
tmux_run "clear; '$vt3_bin'"
vt3_test_run
vt3_menu_from 1 3
tmux_wait_for "Укажите имя файла для вывода (PRN)"
tmux_keys Enter
tmux_wait_for "<*>    Вывод результатов на печать"
job_titled "Petrov_I_P-eysenck"
grep -qxE -- "\[-t\]\[Petrov_I_P-eysenck-[0-9]{4}-[0-9]{2}-[0-9]{2}\]" "$out/lp_args" ||
  e2e_fail "lp was not given the vt3 title as one argument: $(cat "$out/lp_args")"
grep -qF "        ПЕТРОВ ИВАН ПЕТРОВИЧ" "$out/jobs" || e2e_fail "the vt3 job does not hold the report"
grep -qF "   КАРТА АЙЗЕНКА" "$out/jobs" || e2e_fail "the vt3 job does not hold the map"

# vt3_refused REASON: the I/O error on the bottom row, the printer's reason above it; Esc
# gives up and the session goes on.
vt3_refused() {
  vt3_menu_from 3 3
  tmux_wait_for "Укажите имя файла для вывода (PRN)"
  tmux_keys Enter
  tmux_wait_for "Ошибка ввода-вывода 160 : PRN"
  tmux_expect_line 23 "$1"
  tmux_wait_for "Укажите имя файла для вывода (PRN)"
  tmux_keys Escape
  tmux_wait_gone "Укажите имя файла для вывода (PRN)"
}
cupsdisable PSY
vt3_refused "printer PSY disabled: Paused"
cupsenable PSY
cupsreject PSY
vt3_refused "PSY not accepting requests: Rejecting Jobs"
cupsaccept PSY
cupsd_stop
vt3_refused "lpstat: Scheduler is not running."
vt3_menu_from 3 5
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "vt3 did not end with status 0"
screen=$(tmux_capture)
[[ $screen != *"lpstat:"* && $screen != *"lp:"* ]] || e2e_fail "the spooler's words reached the terminal"
[ "$(grep -c . "$out/titles")" = 2 ] || e2e_fail "jobs came that should not: $(cat "$out/titles")"
echo "spooler: passed"
