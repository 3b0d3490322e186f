# A print spooler of the test's own: a cupsd in a private folder ($cups), the socket its only
# way in, and the clients of the test see it alone. The backend psyout keeps each job's title
# and text in $out; `lp` is run through a wrapper that keeps its arguments, one run a line
# ("[-t][title]"), in $out/lp_args. Needs lib_tmux.sh and lib_zor.sh.
for tool in cupsd lpadmin lp lpstat cupsenable cupsdisable cupsaccept cupsreject; do
  command -v "$tool" >/dev/null 2>&1 || [ -x "/usr/sbin/$tool" ] ||
    e2e_skip "$tool is not installed (apt-get install cups cups-bsd)"
done
export PATH="$PATH:/usr/sbin"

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
# lp as the programs run it: its arguments kept, then the spooler's own lp.
real_lp=$(command -v lp)
mkdir -p "$cups/wrap"
cat >"$cups/wrap/lp" <<EOF2
#!/bin/sh
printf '[%s]' "\$@" >>'$out/lp_args'
echo >>'$out/lp_args'
exec '$real_lp' "\$@"
EOF2
chmod 755 "$cups/wrap/lp"
export PATH="$cups/wrap:$PATH"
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

# The day a title names is the day of the run: this one, or the next after midnight.
first_day=$(date +%F)

# job_titled NAME-TEST: waits until the backend has a job of that title and the day.
job_titled() {
  local start=$SECONDS
  until grep -qxE -- "$1-($first_day|$(date +%F))" "$out/titles" 2>/dev/null; do
    ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "no job titled \"$1\"; titles: $(cat "$out/titles" 2>/dev/null)"
    sleep 0.1
  done
}

# zor_printing_folder: zor's folder with the Lüscher database, settings that send reports to
# the printer (no sound, the default colours, no expert), no title picture.
zor_printing_folder() {
  zor_folder lustest.dbf
  bin=$(realpath "$bin")
  rm -f "$dir/zorit.tit"
  { printf '\0c\0\0\0'; head -c 240 /dev/zero; } >"$dir/zor.ini"
}

# zor_luscher_results: zor started in a new terminal, a simple Lüscher run of "Кузнецов Иван"
# up to its results window.
zor_luscher_results() {
  tmux_start "$dir"
  tmux_run "'$bin'"
  tmux_wait_for "Основное меню системы."
  tmux_keys Down Down Down Down Down
  tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЛЮШЕРА."
  tmux_keys Enter
  zor_luscher_cards "Кузнецов Иван" 010101
  tmux_text "+"
  tmux_wait_for "1Текст  2Печать"
}

# zor_print: "Печать" in the results window, and yes to printing.
zor_print() {
  tmux_keys 2
  tmux_wait_for "Будете выводить на печать (+/-) ?"
  tmux_text "+"
}
