#!/usr/bin/env bash
# A simple Yampolsky test run on the real program: the questionnaire answered throughout, the
# results window with the interpretation text, the report to tyaprn.txt (CR LF lines, page
# header, form feed at the end), the text shown again after it, and back to the main menu.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v iconv >/dev/null 2>&1 || e2e_skip "iconv is not installed"

zor_folder zorit.tit tyatest.dbf tyaques.mbt tyacommh.mbt tyacomml.mbt

tmux_start "$dir"
tmux_run "$bin"
zor_to_main_menu "$dir"

# The 257 answers, twenty keys at a time; answer 101 after a pause of 1.5 s.
answer_sheet() {
  zor_paced_answers "$answers" 20 101
  tmux_wait_match "^ +257 +│"
  tmux_keys Enter
}

# The simple run: instruction, personal data, the answer keys, 257 answers.
zor_yampolsky_sheet "Сидоров Иван"
answers=""
for ((i = 1; i <= 257; i++)); do
  if ((i % 3 == 0)); then answers+="n"; else answers+="y"; fi
done
marks=$(tr yn +- <<<"$answers")
answer_sheet

# Two answers of three yes: schizoid traits rank highest on the first level.
tmux_wait_for "Результаты теста ЯМПОЛЬСКОГО."
tmux_wait_for "Текст по анализируемому тесту."
tmux_wait_for "У человека, по-видимому, своеобразный внутренний мир и большая,"
tmux_expect_line 2 "Фамилия Имя Отчество : Сидоров Иван"
tmux_expect_line 23 "1Текст  2Печать 3       4       5       6"

tmux_keys 2
tmux_wait_for "Будете выводить текст в файл (+/-) ?"
tmux_text "+"
tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
tmux_wait_for "У человека, по-видимому, своеобразный внутренний мир и большая,"
report="$dir/tyaprn.txt"
[ -s "$report" ] || e2e_fail "no report in $report"
text=$(iconv -f CP866 -t UTF-8 "$report") || e2e_fail "the report is not CP866"
grep -q "Страница номер :   1" <<<"$text" || e2e_fail "the report has no page header"
grep -q "Текст по анализируемому тесту." <<<"$text" || e2e_fail "the report has no text title"
grep -q "У человека, по-видимому, своеобразный внутренний мир и большая," <<<"$text" || e2e_fail "the report has no comment"
[ "$(head -c 4 "$report" | od -An -tx1 | tr -d ' \n')" = "0d0a0d0a" ] ||
  e2e_fail "a non-expert's report does not begin with two empty lines"
[ "$(tail -c 3 "$report" | od -An -tx1 | tr -d ' \n')" = "0d0a0c" ] ||
  e2e_fail "the report does not end with a line end and a form feed"
bare=$(head -c -1 "$report" | LC_ALL=C awk '!/\r$/ { n++ } END { print n + 0 }')
[ "$bare" = 0 ] || e2e_fail "$bare lines of the report do not end with CR LF"

# The blank stored as ever, byte for byte.
zor_expect_record "$dir/tyatest.dbf" 1 "$(zor_record "40:Сидоров Иван" 8: 8:@today 1:m "257:$marks")"

# The blank's identity and times in the table beside its database.
rows=$(zor_records "$dir/tyatest_blanks.dbf" BLANK_ID RECNO STATION STARTED FINISHED)
[ "$(wc -l <<<"$rows")" = 1 ] || e2e_fail "tyatest_blanks.dbf holds: $rows"
IFS='|' read -r _ id recno station started finished <<<"$rows"
uuid='^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$'
[[ $id =~ $uuid ]] || e2e_fail "the blank's identity is $id"
[ "${recno// /}" = 1 ] || e2e_fail "the row names record $recno"
[ "$station" = "$(hostname | cut -c1-64)" ] || e2e_fail "the row names the station $station"
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}$'
[[ $started =~ $stamp && $finished =~ $stamp && ! $finished < $started ]] ||
  e2e_fail "the test began $started and ended $finished"

# One row per answer under the same identity, in item order, with the answer typed and a
# plausible time: no answer took a minute, and the answer the script held back for 1.5 s once
# its question was shown took at least a second (a busy machine may buffer the bursts, so only
# that wait is sure to show).
items=$(zor_records "$dir/tyatest_items.dbf" BLANK_ID ITEM ANSWER MS CHANGES PAUSED)
[ "$(wc -l <<<"$items")" = 257 ] || e2e_fail "tyatest_items.dbf holds $(wc -l <<<"$items") rows"
bad=$(awk -F'|' -v id="$id" -v answers="$answers" '
  { want = substr(answers, NR, 1) == "y" ? "+" : "-"; ms = $5 + 0 }
  $2 != id || $3 + 0 != NR || $4 != want || $5 !~ /^ *[0-9]+$/ || ms >= 60000 || $6 + 0 != 0 ||
    $7 != "F" { print NR ": " $0 }' <<<"$items")
[ -z "$bad" ] || e2e_fail "item rows: $bad"

zor_check_items tyatest "$marks" 101 1000

# The same answers for a blank added from the database menu: stored after the first one.
tmux_keys 0
tmux_wait_for "Основное меню системы."
tmux_keys Up Enter
tmux_wait_for "Меню работы с базами."
tmux_keys Enter
tmux_wait_for "─────>Заполнение бланка ответов."
tmux_keys Enter
zor_yampolsky_form "Белов Пётр"
answer_sheet
tmux_wait_for "─────>Заполнение бланка ответов."
zor_expect_record "$dir/tyatest.dbf" 2 "$(zor_record "40:Белов Пётр" 8: 8:@today 1:m "257:$marks")"
zor_blank_id tyatest 2
zor_check_items tyatest "$marks" 101 1000
tmux_keys Escape
tmux_wait_gone "─────>Заполнение бланка ответов."
zor_exit_from_database_menu
echo "ok"
