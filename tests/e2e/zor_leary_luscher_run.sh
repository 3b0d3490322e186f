#!/usr/bin/env bash
# Simple Leary and Lüscher runs on the real program at the expert level: the settings dialog
# switches to the expert; a woman's rating of the ideal is scored into octant AP (numbers
# screen and lyrprn.txt with its numbers page); a Lüscher choice in reverse colour order shows
# its code string, and lusprn.txt carries it above the headed text blocks. Both blanks are
# stored byte for byte as ever, with their rows beside them.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v iconv >/dev/null 2>&1 || e2e_skip "iconv is not installed"

zor_folder zorit.tit lyrtest.dbf lyrques.mbt lyrcomm.mbt lustest.dbf luscomm.mbt

# report_has FILE TEXT: a line of the CP866 report FILE is exactly TEXT (before its CR).
report_has() {
  iconv -f CP866 -t UTF-8 "$1" | tr -d '\r\f' | grep -qxF -- "$2" ||
    e2e_fail "$(basename "$1") has no line \"$2\""
}

tmux_start "$dir"
tmux_run "$bin"
zor_to_main_menu "$dir"

# The expert level, saved.
tmux_keys Down Down Down Down Down Down Enter
tmux_wait_for "Проведение установок"
tmux_keys Down Down Down Down Down Down Down Right Enter
tmux_wait_for "Сохраним проведенные установки (+/-) ?"
tmux_text "+"
tmux_wait_gone "Сохраним проведенные установки (+/-) ?"
tmux_wait_for "Основное меню системы."

# Leary: a woman rates the ideal; sectors P, A, B, C, N, O and every fifth statement agreed.
tmux_keys Up Up Up Enter
tmux_wait_for "Прочтите и запомните !"
tmux_keys Enter
tmux_wait_for "Фамилия Имя Отчество того, кто оценивает"
tmux_keys Right Down
tmux_text "Константинопольский-Задунайский Констант"
tmux_keys Down
tmux_text "Орлова Ольга"
tmux_keys Down
tmux_text "311275"
tmux_keys Down Down Right Enter
tmux_wait_for "Все заполнено правильно (+/-) ?"
tmux_text "+"
tmux_wait_for "ДА"
tmux_text "y"
tmux_wait_for "НЕТ"
tmux_text "n"
tmux_wait_for "клавиша НЕТ"
answers=""
for ((n = 1; n <= 128; n++)); do
  s=$(((n - 1) % 16))
  if ((s <= 3 || s >= 14 || n % 5 == 0)); then answers+="y"; else answers+="n"; fi
done
zor_paced_answers "$answers" 16 65
tmux_wait_match "^ +128 +│"
tmux_keys Enter
# Stored byte for byte as ever, with its rows beside it; answer 65 came after a pause of 1.5 s.
marks=$(tr yn +- <<<"$answers")
zor_expect_record "$dir/lyrtest.dbf" 1 "$(zor_record 1:1 "40:Константинопольский-Задунайский Констант" \
  "40:Орлова Ольга" 8:19751231 8:@today 1:w "128:$marks")"
zor_blank_id lyrtest 1
zor_check_items lyrtest "$marks" 65 1000

tmux_wait_for "Результаты теста ЛИРИ"
tmux_wait_for "AP власть и сила"
tmux_expect_line 1 "Фамилия И.О. кто   : Константинопольский-Задунайский Конс Оценка идеала"
tmux_expect_line 23 "1Текст  2Печать 3ЧислЗн 4"
tmux_keys 3
tmux_wait_for "Числовые характеристики."
tmux_expect_line 6 "P признаваемый успех              │ 8│ AP власть и сила                   │16│"
tmux_expect_line 15 "Экстремальная адаптивная форма"
tmux_expect_line 18 "DOM=   30  │    79 │"
tmux_expect_line 19 "LOV=    1  │    45 │"
tmux_expect_line 21 "NIC=   64  │   --  │"
tmux_keys 2
tmux_wait_for "Будете выводить текст в файл (+/-) ?"
tmux_text "+"
tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
tmux_wait_for "Текст по анализируемому тесту."
report="$dir/lyrprn.txt"
[ -s "$report" ] || e2e_fail "no report in $report"
report_has "$report" "             Фамилия И.О. кто   : Константинопольский-Задунайский Констант"
report_has "$report" "                     Оценка идеала  "
report_has "$report" "> AP власть и сила                   │16│ <"
report_has "$report" "  NO протекционализм                 │16│  "
report_has "$report" "    Экстремальная адаптивная форма"
report_has "$report" "DOM=   30  │    79 │"
report_has "$report" "                                                     Страница номер :   2"
report_has "$report" "  AP власть и сила                   "
[ "$(head -c 2 "$report" | od -An -tx1 | tr -d ' \n')" = "0d0a" ] ||
  e2e_fail "the Leary report does not begin with one empty line"
[ "$(tail -c 3 "$report" | od -An -tx1 | tr -d ' \n')" = "0d0a0c" ] ||
  e2e_fail "the Leary report does not end with a line end and a form feed"
tmux_keys 0
tmux_wait_for "Основное меню системы."

# Lüscher: the cards taken from the last to the first.
tmux_keys Down Down Enter
zor_luscher_cards "Кузнецов Иван" 010101
tmux_expect_line 22 "Черный   Коричн.  Фиолет.  Желтый   Красный  Зеленый  Синий    Серый"
tmux_text "+"
tmux_wait_for "Результаты теста ЛЮШЕРА."
zor_expect_record "$dir/lustest.dbf" 1 "$(zor_record "40:Кузнецов Иван" 8:20010101 8:@today 1:m 8:76543210)"
zor_blank_id lustest 1
zor_check_items lustest 76543210 3 500
tmux_wait_for "Желаемые цели"
tmux_keys 3
tmux_wait_for "Строка кода выбора :  +7+6 x5x4 =3=2 -1-0 +7-0 "
tmux_keys 2
tmux_wait_for "Будете выводить текст в файл (+/-) ?"
tmux_text "+"
tmux_wait_gone "Будете выводить текст в файл (+/-) ?"
tmux_wait_for "Желаемые цели"
report="$dir/lusprn.txt"
[ -s "$report" ] || e2e_fail "no report in $report"
report_has "$report" "       Фамилия Имя Отчество : Кузнецов Иван                     "
report_has "$report" "    Строка кода выбора :  +7+6 x5x4 =3=2 -1-0 +7-0 "
report_has "$report" "                Актуальные  проблемы.                            "
[ "$(tail -c 3 "$report" | od -An -tx1 | tr -d ' \n')" = "0d0a0c" ] ||
  e2e_fail "the Lüscher report does not end with a line end and a form feed"

tmux_keys 0
tmux_wait_for "Основное меню системы."
zor_exit_from_main_menu
echo "ok"
