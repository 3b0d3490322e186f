#!/usr/bin/env bash
# zor's list of blanks scrolled by the terminal, line by line past its bottom and top rows and
# a page on, shows cell for cell and colour for colour what zor shows after a full repaint
# (which a resize of the terminal brings), under TERM=xterm-256color and under TERM=vt100.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v python3 >/dev/null || e2e_skip "python3 is needed to write tyatest.dbf"
zor_folder tyatest.dbf
rm -f "$dir/zorit.tit"

# Forty blanks whose names and dates differ in most of their cells.
python3 - "$dir/tyatest.dbf" <<'PY'
import struct, sys
path = sys.argv[1]
data = bytearray(open(path, 'rb').read())
count, head, size = struct.unpack_from('<IHH', data, 4)
family = ['Петрова', 'Иванов', 'Сидоренко', 'Кузнецова', 'Смирнов', 'Лебедева', 'Морозов']
given = ['Анна', 'Олег', 'Мария', 'Сергей', 'Ирина']
records = b''
for i in range(40):
    name = f'{family[i % 7]} {given[i % 5]} {i}'.encode('cp866').ljust(40)
    record = b' ' + name + b'19%02d%02d%02d' % (50 + i, 1 + i % 12, 1 + i % 28)
    record += b'2026%02d%02d' % (1 + i % 9, 10 + i % 19) + b'mw'[i % 2:i % 2 + 1]
    records += record.ljust(size, b'+')
struct.pack_into('<I', data, 4, 40)
open(path, 'wb').write(bytes(data[:head]) + records + b'\x1a')
PY

screen() { _tmux capture-pane -p -e -N -t e2e; }
# Waits until the screen has stayed the same for 200 ms.
settled() {
  local before after
  after=$(screen)
  while true; do
    sleep 0.2
    before=$after
    after=$(screen)
    [ "$before" = "$after" ] && return
  done
}
# The screen now against the screen after a full repaint.
same_as_repainted() {
  local scrolled repainted
  settled
  scrolled=$(screen)
  _tmux resize-window -t e2e -x 81 -y 25 >/dev/null
  settled
  _tmux resize-window -t e2e -x 80 -y 25 >/dev/null
  settled
  repainted=$(screen)
  [ "$scrolled" = "$repainted" ] || {
    diff <(printf '%s\n' "$repainted") <(printf '%s\n' "$scrolled") | cat -v | head -20 >&2
    e2e_fail "$1: the scrolled list differs from the list repainted whole"
  }
}

tmux_start "$dir"
for term in xterm-256color vt100; do
  : >"$dir/sent"
  _tmux pipe-pane -t e2e -o "cat >>'$dir/sent'"
  tmux_run "TERM=$term '$bin'"
  zor_to_main_menu "$dir"
  tmux_keys Enter
  tmux_wait_for "Меню работы с базами."
  tmux_keys Right Enter Enter
  tmux_wait_for "Анализ бланков"
  tmux_wait_for "Сидоренко Мария 2"
  for _ in $(seq 14); do tmux_keys Down; done
  tmux_wait_for "Петрова Ирина 14"
  same_as_repainted "$term, down past the bottom row"
  for _ in $(seq 14); do tmux_keys Up; done
  tmux_wait_for "Петрова Анна 0"
  same_as_repainted "$term, up past the top row"
  tmux_keys NPage NPage
  tmux_wait_for "Иванов Мария 22"
  tmux_keys Down
  tmux_wait_for "Сидоренко Сергей 23"
  same_as_repainted "$term, a page and a line down"
  tmux_keys Escape
  tmux_wait_gone "Анализ бланков"
  tmux_keys Escape
  tmux_wait_for "──>Получение результатов."
  zor_exit_from_database_menu
  _tmux pipe-pane -t e2e
  grep -q $'\e\\[12;20r' "$dir/sent" || e2e_fail "$term: zor did not scroll the list's rows"
done
echo "the scrolled list is the list repainted"
