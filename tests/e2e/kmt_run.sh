#!/usr/bin/env bash
# kmt on a real terminal: from the instruction through sixteen answers to the result text.
set -u

bin="${BIN_DIR:-build}/kmt/kmt"
command -v tmux >/dev/null || { echo "skipped: tmux is not installed"; exit 77; }
[ -x "$bin" ] || { echo "skipped: $bin was not built"; exit 77; }

tmp=$(mktemp -d)
t() { tmux -S "$tmp/tmux" "$@"; }
cleanup() {
  t kill-server 2>/dev/null
  rm -rf "$tmp"
}
trap cleanup EXIT

screen() { t capture-pane -p -t kmt 2>/dev/null; }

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

answer() {
  t send-keys -t kmt -l -- "$1"
  t send-keys -t kmt Enter
}

t new-session -d -s kmt -x 80 -y 25 \
  "cd '$tmp' && TERM=xterm-256color LANG=C.UTF-8 '$(realpath "$bin")'; echo \$? >'$tmp/status'; sleep 60" ||
  { echo "FAIL: tmux could not start a session"; exit 1; }

wait_for "Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь"
wait_for '"да" -Y, "нет" -N, "иногда" -S  и нажать <ENTER>'
t send-keys -t kmt Space
wait_for "1. Вам предстоит деловая встреча"
expect_not "Т Е С Т"

# A Cyrillic letter and an empty line are refused; the question comes again.
answer "да"
wait_for "повторите ввод"
wait_for "1. Вам предстоит деловая встреча"
t send-keys -t kmt Enter
sleep 0.3
wait_for "повторите ввод"
wait_for "1. Вам предстоит деловая встреча"

# Control keys are not typed; a long line stays on its row; its first letter counts.
t send-keys -t kmt Escape
sleep 0.2
t send-keys -t kmt Tab C-a
t send-keys -t kmt -l -- "$(printf 'y%.0s' {1..120})"
wait_for "$(printf 'y%.0s' {1..57})"
expect_not "$(printf 'y%.0s' {1..58})"
wait_for "╔═══"
wait_for "1. Вам предстоит деловая встреча"
t send-keys -t kmt Enter
wait_for "2. Откладываете ли Вы визит к врачу"

answer "Yes"
wait_for "3. Вызывает ли у Вас неудовольствие"
for q in $(seq 3 16); do
  answer y
  if [ "$q" -lt 16 ]; then wait_for "║  $((q + 1)). "; fi
done
wait_for "Вы явно некоммуникабельны, и это беда, от"
[ -e "$tmp/status" ] && { echo "FAIL: kmt ended before the last Enter"; exit 1; }

t send-keys -t kmt Enter
deadline=$((SECONDS + 10))
while [ ! -s "$tmp/status" ] && ((SECONDS < deadline)); do sleep 0.1; done
status=$(cat "$tmp/status" 2>/dev/null)
[ "$status" = 0 ] || { echo "FAIL: kmt ended with status '${status:-none}'"; screen; exit 1; }
# The result stays on the screen after the end.
wait_for "Вы явно некоммуникабельны, и это беда, от"
echo "kmt ran from the instruction to the result text and ended with status 0"
