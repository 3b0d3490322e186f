#!/usr/bin/env bash
# A PDF queue: zor prints a Lüscher report to a queue of the test's own cupsd whose backend
# makes a PDF file of each job. The file is named by the job's title, so it shows the
# respondent, the test and the date, and the document is titled so.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"
. "$(dirname "$0")/lib_cups.sh"

backend=/usr/lib/cups/backend/cups-pdf
ppd=/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd
[ -x "$backend" ] && [ -r "$ppd" ] ||
  e2e_skip "no PDF backend for the spooler (apt-get install printer-driver-cups-pdf)"
[ "$(id -u)" = 0 ] || e2e_skip "the PDF backend runs only as root"
command -v pdfinfo >/dev/null 2>&1 || e2e_skip "pdfinfo is not installed (apt-get install poppler-utils)"
zor_printing_folder

# The backend reads the settings of a queue from /etc/cups/cups-pdf-NAME.conf, NAME from its
# device: a name of this run's own, its files all in the test's folder, removed at the end.
name=psytest$$
conf=/etc/cups/cups-pdf-$name.conf
pdf=$cups/pdf
mkdir -p "$pdf" "$cups/pdfspool"
ln -s "$backend" "$cups/bin/backend/cups-pdf"
# The filters of a PDF queue run as the spooler's user, not as root: they reach their programs
# and write their temporary files here.
chmod 711 "$E2E_BASE" "$cups"
chmod 1777 "$cups/tmp"
trap 'rm -f "$conf"; cupsd_stop; e2e_cleanup' EXIT
cat >"$conf" <<EOF2 || e2e_skip "$conf cannot be written"
Out $pdf
AnonDirName $pdf
Spool $cups/pdfspool
GSTmp $cups/tmp
Log $cups/log
Grp root
EOF2
cupsd_start
lpadmin -p PDF -E -v "cups-pdf:/$name" -P "$ppd" 2>/dev/null || e2e_fail "lpadmin could not make the PDF queue"
lpadmin -d PDF || e2e_fail "lpadmin could not make PDF the default"

zor_luscher_results
zor_print
tmux_wait_gone "Печатается текст!"

# The queue puts its own words after the title ("-job_1"), and the title into the document.
start=$SECONDS
pattern="Kuznetsov_I-luscher-($first_day|$(date +%F))"
until file=$(ls "$pdf" 2>/dev/null | grep -xE "$pattern[^.]*\.pdf") && pdfinfo "$pdf/$file" >/dev/null 2>&1; do
  ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "no PDF named by the title; files: $(ls "$pdf")"
  sleep 0.2
done
info=$(pdfinfo "$pdf/$file")
grep -qE "^Title: +\(?$pattern\)?$" <<<"$info" || e2e_fail "the PDF is not titled by the job: $info"
grep -qE "^Pages: +[1-9]" <<<"$info" || e2e_fail "the PDF has no pages: $info"
tmux_keys 0
tmux_wait_for "Основное меню системы."
zor_exit_from_main_menu
[ "$(tmux_last_status)" = 0 ] || e2e_fail "zor did not end with status 0"
echo "pdf_queue: passed"
