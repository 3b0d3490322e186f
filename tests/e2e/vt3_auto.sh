#!/usr/bin/env bash
# vt3 on a real terminal, unattended for one respondent: /AUTO with a data directory runs the
# form, the instruction and the 57 questions, appends to Vt3.dbf there, shows the map and the
# temperament table, and ends with status 0 without ever showing the modes menu.
set -u

bin="${BIN_DIR:-build}/vt3/vt3"
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
[ -x "$bin" ] || { echo "skipped: $bin was not built"; exit 77; }

tmp=$(mktemp -d)
mkdir -p "$tmp/work" "$tmp/data"
t() { tmux -S "$tmp/tmux" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

screen() { t capture-pane -p -t vt3 2>/dev/null; }

# Waits until the screen shows the text, at most ten seconds.
wait_for() {
  local deadline=$((SECONDS + 10))
  while ((SECONDS < deadline)); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  echo "FAIL: the screen never showed: $1"
  screen
  exit 1
}

expect_not() {
  if screen | grep -qF -- "$1"; then
    echo "FAIL: the screen shows: $1"
    screen
    exit 1
  fi
}

field() {
  t send-keys -t vt3 -l -- "$1"
  t send-keys -t vt3 Enter
}

t new-session -d -s vt3 -x 80 -y 25 \
  "cd '$tmp/work' && TERM=xterm-256color LANG=C.UTF-8 '$(realpath "$bin")' /AUTO '$tmp/data/'; echo \$? >'$tmp/status'; sleep 60" ||
  { echo "FAIL: tmux could not start a session"; exit 1; }

wait_for "Введите Вашу фамилию          -->"
expect_not "РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ"
# Latin keys become Cyrillic letters: "ntcnjd" is ТЕСТОВ.
field ntcnjd
wait_for "ТЕСТОВ"
wait_for "Введите Ваше имя"
field bdfy
wait_for "Введите Ваше отчество"
field gtnhjdbx
wait_for "Введите Ваш пол (М,Ж)"
field v
wait_for "Место работы"
field pfdjl
wait_for "Укажите Ваш год рождения      -->    1991"
t send-keys -t vt3 End BSpace BSpace
field 80
wait_for "И Н С Т Р У К Ц И Я"
t send-keys -t vt3 Enter
wait_for "Вопрос  1 ( 1 %)"
wait_for "Часто ли Вы испытываете тягу к новым впечатлениям"
for q in $(seq 1 57); do
  # "Нет" on the even questions.
  if [ $((q % 2)) -eq 0 ]; then t send-keys -t vt3 Down; fi
  t send-keys -t vt3 Enter
  if [ "$q" -lt 57 ]; then
    n=$((q + 1))
    wait_for "$(printf 'Вопрос %2d (%2d %%)' "$n" $((n * 100 / 57)))"
  fi
done
# "Нет" on the even questions gives Е 12, Н 14 and Д 6 for a man born in 1980.
# The line would wrap and scroll the map: the screen shows it compact, on row 25.
wait_for "Показатели: Е = 12(ниже среднего), Н = 14(выше среднего), Д =  6(низкий)"
screen | sed -n 1p | grep -qF "КАРТА АЙЗЕНКА" || { echo "FAIL: the map scrolled"; screen; exit 1; }
screen | sed -n 25p | grep -qF "Показатели:" || { echo "FAIL: no indicators on row 25"; screen; exit 1; }
wait_for "║ Вывод║"
wait_for "ЭКСТРАВЕРСИЯ───►"
[ -s "$tmp/data/Vt3.dbf" ] || { echo "FAIL: no Vt3.dbf in the data directory"; exit 1; }
[ -e "$tmp/work/Vt3.dbf" ] && { echo "FAIL: Vt3.dbf written to the current directory"; exit 1; }
t send-keys -t vt3 Enter
wait_for "меланхолик"
wait_for "сангвиник"
[ -e "$tmp/status" ] && { echo "FAIL: vt3 ended before the last key"; exit 1; }
t send-keys -t vt3 Enter

deadline=$((SECONDS + 10))
while [ ! -s "$tmp/status" ] && ((SECONDS < deadline)); do sleep 0.1; done
status=$(cat "$tmp/status" 2>/dev/null)
[ "$status" = 0 ] || { echo "FAIL: vt3 ended with status '${status:-none}'"; screen; exit 1; }

# One record of 78 bytes behind the 321-byte header, and the end-of-file mark.
size=$(stat -c %s "$tmp/data/Vt3.dbf")
[ "$size" = 400 ] || { echo "FAIL: Vt3.dbf has $size bytes, expected 400"; exit 1; }
record=$(dd if="$tmp/data/Vt3.dbf" bs=1 skip=321 count=78 2>/dev/null | iconv -f CP866 -t UTF-8)
case "$record" in
  " ТЕСТОВ          ИВАН            ПЕТРОВИЧ        ЗАВОД           М  1980"*) ;;
  *) echo "FAIL: the record reads '$record'"; exit 1 ;;
esac
echo "vt3 /AUTO ran the form and 57 questions, stored the result and ended with status 0"
