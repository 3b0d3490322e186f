#!/usr/bin/env bash
# Figures of the terminal backend, measured on the real zor in tmux:
# - the CPU zor uses while it sits at the main menu (bar: under 1 % of one core);
# - the bytes it sends for one highlight move in the main menu, against those of a full
#   repaint of the same screen (bar: under 1/20).
# IDLE_SECONDS changes the length of the idle measurement (10 s); --quick measures it for one
# second, so that the tests show a benchmark that stopped working.
set -u
here=$(cd "$(dirname "$0")/../.." && pwd)
. "$here/tests/e2e/lib_tmux.sh"
. "$here/tests/e2e/lib_zor.sh"

idle=${IDLE_SECONDS:-10}
[ "${1:-}" = --quick ] && idle=1
zor_folder
out="$dir/pane-output"
: >"$out"

size() { stat -c %s "$out"; }
# Waits until the program has sent nothing for 300 ms.
quiet() {
  local before after
  after=$(size)
  while true; do
    before=$after
    sleep 0.3
    after=$(size)
    [ "$before" = "$after" ] && return
  done
}
# CPU time of a process in nanoseconds.
cpu_ns() {
  local run
  read -r run _ <"/proc/$1/schedstat" 2>/dev/null && { echo "$run"; return; }
  local fields
  read -ra fields <"/proc/$1/stat"
  echo $(((fields[13] + fields[14]) * 1000000000 / $(getconf CLK_TCK)))
}

tmux_start "$dir"
_tmux pipe-pane -t e2e -o "cat >>'$out'"
tmux_run "$bin"
zor_to_main_menu "$dir"
quiet

shell_pid=$(_tmux display-message -p -t e2e '#{pane_pid}')
zor_pid=$(pgrep -P "$shell_pid" | head -1)
[ -n "$zor_pid" ] || e2e_fail "zor's process was not found"

start_cpu=$(cpu_ns "$zor_pid")
start_ns=$(date +%s%N)
sleep "$idle"
used=$(($(cpu_ns "$zor_pid") - start_cpu))
wall=$(($(date +%s%N) - start_ns))

# A resize makes the backend clear the terminal and send the whole screen again.
before=$(size)
_tmux resize-window -t e2e -x 81 -y 25
quiet
full=$(($(size) - before))

before=$(size)
tmux_keys Down
tmux_wait_for "──>Заполнение бланка и получение результата по тесту ЯМПОЛЬСКОГО."
quiet
move=$(($(size) - before))
# The move's bytes by screen row: the menu items (rows 5-15) and the rest (the description).
items=$(tail -c "$move" "$out" | LC_ALL=C awk 'BEGIN { RS = "\033\\[" }
  NR > 1 && match($0, /^[0-9]+(;[0-9]+)?H/) { split($0, p, /[;H]/); row = p[1] - 1 }
  NR > 1 && row >= 5 && row <= 15 { n += length($0) + 2 }
  END { print n + 0 }')

tmux_keys Escape
tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
tmux_text "+"
tmux_wait_prompt


awk -v used="$used" -v wall="$wall" -v idle="$idle" -v full="$full" -v move="$move" -v items="$items" -v startup="$start_cpu" '
function verdict(ok) { return ok ? "within the bar" : "OVER THE BAR" }
BEGIN {
  cpu = 100 * used / wall
  printf "zor idle at the main menu for %d s: %.3f %% of one core (%.1f ms of CPU); bar: under 1 %% -- %s\n",
    idle, cpu, used / 1e6, verdict(cpu < 1)
  printf "CPU zor used from its start to the main menu: %.1f ms\n", startup / 1e6
  printf "full repaint of the main menu: %d bytes\n", full
  printf "one highlight move (Down): %d bytes = 1/%.0f of a full repaint; bar: under 1/20 -- %s\n",
    move, (move > 0 ? full / move : 0), verdict(move * 20 < full)
  printf "  of which the two menu items recoloured: %d bytes = 1/%.0f; the new description line: %d bytes\n",
    items, (items > 0 ? full / items : 0), move - items
}'
