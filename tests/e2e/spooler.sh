#!/usr/bin/env bash
# Printing through a real print spooler: the test starts a cupsd of its own, in a private
# folder, with a raw queue whose backend keeps each job's text and title. zor and vt3 each
# print a report, titled with the program, the test and the respondent; then a paused queue,
# a queue that takes no jobs and a stopped cupsd each give their reason on the screen, in
# the message window, and nothing of lp's or lpstat's reaches the terminal.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"
. "$(dirname "$0")/lib_vt3.sh"

for tool in cupsd lpadmin lp lpstat cupsenable cupsdisable cupsaccept cupsreject; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] ||
    e2e_skip "$tool is not installed (apt-get install cups cups-bsd)"
done
export PATH="$PATH:/usr/sbin"
vt3_bin=$(realpath "${BIN_DIR:-$here/build}/vt3/vt3")
[ -x "$vt3_bin" ] || e2e_skip "$vt3_bin was not built"
zor_folder lustest.dbf
bin=$(realpath "$bin")
rm -f "$dir/zorit.tit"
# The settings: no sound, the default colours, reports to the printer, no expert.
{ printf '\0c\0\0\0'; head -c 240 /dev/zero; } >"$dir/zor.ini"

# The spooler: every folder of its own under $cups, the socket its only way in.
cups=$(e2e_tempdir)
sock=$cups/cups.sock
out=$cups/out
mkdir -p "$cups/spool" "$cups/cache" "$cups/state" "$cups/tmp" "$cups/log" "$cups/bin/backend" "$out"
for d in filter daemon cgi-bin monitor notifier; do
  [ -e "/usr/lib/cups/$d" ] && ln -s "/usr/lib/cups/$d" "$cups/bin/$d"
done
cat >"$cups/bin/backend/psyout" <<'SH'
#!/bin/sh
# A printer for tests: each job's title and text go into the folder its device names.
[ $# -eq 0 ] && { echo 'direct psyout "Unknown" "Test printer"'; exit 0; }
dir=${DEVICE_URI#psyout:}
printf '%s\n' "$3" >>"$dir/titles"
cat ${6:+"$6"} >>"$dir/jobs"
SH
# Only root may run it: then cupsd runs it as root, which can reach the test's folders.
chmod 700 "$cups/bin/backend/psyout"
if [ "$(id -u)" = 0 ]; then user=lp group=lp; else user=$(id -un) group=$(id -gn); fi
cat >"$cups/cupsd.conf" <<EOF2
Listen $sock
LogLevel warn
WebInterface No
Browsing No
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF2
cat >"$cups/cups-files.conf" <<EOF2
ServerRoot $cups
RequestRoot $cups/spool
CacheDir $cups/cache
StateDir $cups/state
TempDir $cups/tmp
AccessLog $cups/log/access_log
ErrorLog $cups/log/error_log
PageLog $cups/log/page_log
ServerBin $cups/bin
DataDir /usr/share/cups
User $user
Group $group
EOF2
# The clients too see this spooler alone: no default of the user's or the machine's.
mkdir -p "$cups/home" "$cups/client"
export CUPS_SERVER=$sock HOME=$cups/home CUPS_SERVERROOT=$cups/client
unset PSY_PRINTER LPDEST PRINTER

cupsd_pid=
cupsd_start() {
  cupsd -f -c "$cups/cupsd.conf" -s "$cups/cups-files.conf" >>"$cups/log/cupsd.out" 2>&1 &
  cupsd_pid=$!
  local start=$SECONDS
  until [ "$(lpstat -r 2>/dev/null)" = "scheduler is running" ]; do
    if ! kill -0 "$cupsd_pid" 2>/dev/null || ((SECONDS - start > 10)); then
      e2e_skip "no cupsd of the test's own could start here: $(tail -3 "$cups/log/cupsd.out" "$cups/log/error_log" 2>/dev/null)"
    fi
    sleep 0.1
  done
}
cupsd_stop() {
  [ -n "$cupsd_pid" ] || return 0
  kill "$cupsd_pid" 2>/dev/null
  wait "$cupsd_pid" 2>/dev/null
  cupsd_pid=
}
trap 'cupsd_stop; e2e_cleanup' EXIT

# job_titled TITLE: waits until the backend has a job of that title.
job_titled() {
  local start=$SECONDS
  until grep -qxF -- "$1" "$out/titles" 2>/dev/null; do
    ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "no job titled \"$1\"; titles: $(cat "$out/titles" 2>/dev/null)"
    sleep 0.1
  done
}

cupsd_start
lpadmin -p PSY -E -v "psyout:$out" -m raw 2>/dev/null || e2e_fail "lpadmin could not make the queue"
lpadmin -d PSY || e2e_fail "lpadmin could not make PSY the default"

tmux_start "$dir"
tmux_run "'$bin'"
tmux_wait_for "Основное меню системы."

# zor: a simple Lüscher run and its report to the printer.
tmux_keys Down Down Down Down Down
tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЛЮШЕРА."
tmux_keys Enter
zor_luscher_cards "Кузнецов Иван" 010101
tmux_text "+"
tmux_wait_for "1Текст  2Печать"

zor_print() {
  tmux_keys 2
  tmux_wait_for "Будете выводить на печать (+/-) ?"
  tmux_text "+"
}
zor_print
job_titled "zor: Тест ЛЮШЕРА: Кузнецов Иван"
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
job_titled "vt3: ТЕСТ АЙЗЕНКА: ПЕТРОВ ИВАН ПЕТРОВИЧ"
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
