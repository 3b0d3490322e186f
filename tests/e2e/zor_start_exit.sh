#!/usr/bin/env bash
# zor on a real terminal in a fresh working folder: the missing-settings message, the title
# picture, the main menu, a declined and an accepted exit question, the farewell screen.
set -u

bin="${BIN_DIR:-build}/zor/zor"
stage="${WORKDIR_STAGE:-build/workdir}"
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
[ -x "$bin" ] || { echo "skipped: $bin was not built"; exit 77; }
[ -f "$stage/zorit.tit" ] || { echo "skipped: no staged zorit.tit in $stage"; exit 77; }

tmp=$(mktemp -d)
t() { tmux -S "$tmp/tmux" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT
mkdir "$tmp/work"
cp "$stage/zorit.tit" "$tmp/work/"

screen() { t capture-pane -p -t zor 2>/dev/null; }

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

t new-session -d -s zor -x 80 -y 25 \
  "cd '$tmp/work' && TERM=xterm-256color LANG=C.UTF-8 '$(realpath "$bin")'; echo \$? >'$tmp/status'; sleep 60" ||
  { echo "FAIL: tmux could not start a session"; exit 1; }

wait_for "Не найден файл ZOR.INI! Установки проводятся по умолчанию."
t send-keys -t zor Enter
wait_for "Нажмите любую клавишу!"
wait_for "Система психологического тестирования"
wait_for "Люшера"
t send-keys -t zor Enter
# The main screen reads the settings again, so the message comes once more.
wait_for "Не найден файл ZOR.INI!"
t send-keys -t zor Enter
wait_for "Основное меню системы."
wait_for "──>Работа с базами по тесту ЯМПОЛЬСКОГО."

t send-keys -t zor Down Down
wait_for "──>Работа с базами по тесту ЛИРИ."
t send-keys -t zor Escape
wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
t send-keys -t zor -l -- "-"
sleep 0.3
wait_for "──>Работа с базами по тесту ЛИРИ."
expect_not "Вы действительно хотите выйти"

t send-keys -t zor End
wait_for "──>Выход в DOS."
t send-keys -t zor Enter
wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
t send-keys -t zor -l -- "+"
wait_for "Спасибо за использование системы !"
wait_for "всего :    00 часов 00 минут"

deadline=$((SECONDS + 10))
while [ ! -s "$tmp/status" ] && ((SECONDS < deadline)); do sleep 0.1; done
status=$(cat "$tmp/status" 2>/dev/null)
[ "$status" = 0 ] || { echo "FAIL: exit status '$status', 0 expected"; exit 1; }
[ ! -e "$tmp/work/zor.ini" ] || { echo "FAIL: zor.ini was created"; exit 1; }
echo "ok"
