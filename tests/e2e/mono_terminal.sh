#!/usr/bin/env bash
# On a terminal without colours (TERM=vt100) every bar stays visible in the default colour
# scheme: the bar of zor's main menu, of the database menu and its pull-down, the list bar
# with its marked rows, and the bar of vt3's modes menu each look different from the
# window around them.
set -u
E2E_TERM=vt100
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v python3 >/dev/null || e2e_skip "python3 is needed to read the screen's attributes"
vt3_bin="${BIN_DIR:-$here/build}/vt3/vt3"
[ -x "$vt3_bin" ] || e2e_skip "$vt3_bin was not built"
vt3_bin=$(realpath "$vt3_bin")

zor_folder lustest.dbf
bin=$(realpath "$bin")
rm -f "$dir/zorit.tit"

# Three stored Lüscher blanks, for the list.
python3 - "$dir/lustest.dbf" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
count, head, size = struct.unpack_from('<IHH', data, 4)
records = b''
for name in ('Андреев Олег', 'Борисова Вера', 'Власов Иван'):
    records += b' ' + name.encode('cp866').ljust(40) + b'19800101' + b'20000101' + b'1' + b'01234567'
    count += 1
struct.pack_into('<I', data, 4, count)
open(path, 'wb').write(bytes(data[:head]) + records + b'\x1a')
PY

# column_of ROW TEXT: the column (0-79) where TEXT begins on row ROW.
column_of() {
  local line prefix
  line=$(tmux_capture | sed -n "$(($1 + 1))p")
  [[ $line == *"$2"* ]] || e2e_fail "row $1 does not hold \"$2\": $line"
  prefix=${line%%"$2"*}
  echo "${#prefix}"
}

# row_of TEXT: the first row (0-24) that holds TEXT.
row_of() {
  local n
  n=$(tmux_capture | grep -nF -- "$1" | head -1 | cut -d: -f1)
  [ -n "$n" ] || e2e_fail "\"$1\" is not on the screen"
  echo $((n - 1))
}

# look ROW COL WIDTH: the looks of those cells; fails unless they are all alike.
look() {
  local cells
  cells=$(tmux_styles "$1")
  cells=${cells:$2:$3}
  [ ${#cells} = "$3" ] || e2e_fail "row $1 is shorter than column $(($2 + $3))"
  [ -z "${cells//${cells:0:1}/}" ] || e2e_fail "the cells $2-$(($2 + $3 - 1)) of row $1 differ: $cells"
  echo "${cells:0:1}"
}

# expect_bar TEXT OTHER: the bar on TEXT looks alike over its width and different from the
# cell left of it and from the cells of the item OTHER at the same columns.
expect_bar() {
  local row col bar left other
  row=$(row_of "$1")
  col=$(column_of "$row" "$1")
  bar=$(look "$row" "$col" ${#1})
  left=$(tmux_styles "$row")
  left=${left:$((col - 1)):1}
  [ "$bar" != "$left" ] || e2e_fail "the bar on \"$1\" ($bar) looks like the window beside it"
  other=$(row_of "$2")
  other=$(look "$other" "$(column_of "$other" "$2")" ${#1})
  [ "$bar" != "$other" ] || e2e_fail "the bar on \"$1\" ($bar) looks like the item \"$2\""
}

tmux_start "$dir"
tmux_run 'echo "<$TERM>"'
tmux_wait_for "<vt100>"
tmux_run "'$bin'"
zor_to_main_menu "$dir"

# The main menu: the bar moves from item to item.
expect_bar " Тест ЯМПОЛЬСКОГО (полный) " " Тест ЯМПОЛЬСКОГО (простой)"
tmux_keys Down
tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЯМПОЛЬСКОГО."
expect_bar " Тест ЯМПОЛЬСКОГО (простой) " " Тест ЯМПОЛЬСКОГО (полный) "
tmux_keys Down Down Down
tmux_wait_for "──>Работа с базами по тесту ЛЮШЕРА."
tmux_keys Enter
tmux_wait_for "Меню работы с базами."

# The database menu: its bar and the pull-down under it.
expect_bar " Бланки " " Результаты "
tmux_keys Enter
tmux_wait_for "─────>Заполнение бланка ответов."
expect_bar " Заполнение бланка " " Коррекция бланка  "
tmux_keys Down Down
tmux_wait_for "─────>Удаление бланка ответов."
expect_bar " Удаление бланка   " " Коррекция бланка  "

# The list: the bar, a marked row, the bar on a marked row and a plain row all differ.
tmux_keys Enter
tmux_wait_for "Удаление бланков"
tmux_wait_for "Власов Иван"
first=$(row_of "Андреев Олег")
col=$(column_of "$first" "Андреев Олег")
bar=$(look "$first" "$col" 12)
plain=$(look $((first + 1)) "$col" 12)
tmux_keys IC
sleep 0.3
marked_bar=$(look "$first" "$col" 12)
tmux_keys Down
sleep 0.3
marked=$(look "$first" "$col" 12)
[ "$(look $((first + 1)) "$col" 12)" = "$bar" ] || e2e_fail "the bar did not move down"
looks="plain=$plain bar=$bar marked=$marked marked_bar=$marked_bar"
[ "$(printf '%s\n' "$plain" "$bar" "$marked" "$marked_bar" | sort -u | wc -l)" = 4 ] ||
  e2e_fail "the four kinds of list row do not all differ: $looks"
tmux_keys Escape
tmux_wait_gone "Удаление бланков"
[ "$(zor_records "$dir/lustest.dbf" | wc -l)" = 3 ] ||
  e2e_fail "the blanks were touched"

# Out of zor, into vt3's modes menu.
tmux_keys Escape
tmux_wait_for "──>Работа с бланками ответов."
zor_exit_from_database_menu
tmux_run "clear; '$vt3_bin'"
tmux_wait_for "РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ"
expect_bar "       Первичный опрос                     " "       Вывод результатов на экран          "
tmux_keys Down
sleep 0.3
expect_bar "       Вывод результатов на экран          " "       Первичный опрос                     "
tmux_keys Escape
tmux_wait_prompt
echo "terminal without colours: passed ($looks)"
