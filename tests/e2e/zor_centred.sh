#!/usr/bin/env bash
# zor on terminals larger than 80x25: the personal data form of a simple Yampolsky run at
# 100x30 and at 132x43, resized from one to the other, stands in the middle of the terminal,
# cell for cell and colour for colour the screen it shows at 80x25, with its cursor on the
# same field and blank all around. PSY_SCREEN_PLACE=top-left keeps it in the top left corner.
set -u
E2E_TERM=xterm-256color
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

command -v python3 >/dev/null || e2e_skip "python3 is needed to read the screen's colours"
zor_folder

# cells TOP LEFT: the terminal's screen as one line per row of the 80x25 standing at row TOP
# and column LEFT, each cell its glyph and the SGR state it is shown in, then the cursor;
# "outside not blank" instead when any cell around it is not a default blank.
cells() {
  local cursor
  cursor=$(_tmux display-message -p -t e2e '#{cursor_flag} #{cursor_y} #{cursor_x}')
  _tmux capture-pane -p -e -N -t e2e | python3 -c '
import re, sys
top, left = int(sys.argv[1]), int(sys.argv[2])
flag, cy, cx = (int(v) for v in sys.argv[3].split())
grid = []
state = {}
for line in sys.stdin.read().split("\n"):
    row = []
    for m in re.finditer(r"\x1b\[([0-9;:]*)m|\x1b[^\x1b]|.", line):
        text = m.group(0)
        if text.startswith("\x1b["):
            codes = [int(c) if c else 0 for c in re.split("[;:]", m.group(1))]
            while codes:
                c = codes.pop(0)
                if c == 0:
                    state = {}
                elif c in (38, 48):
                    n = 2 if codes[:1] == [5] else 4
                    state[c] = tuple(codes[:n])
                    del codes[:n]
                elif c in (39, 49):
                    state.pop(c - 1, None)
                elif 30 <= c <= 37 or 90 <= c <= 97:
                    state[38] = c
                elif 40 <= c <= 47 or 100 <= c <= 107:
                    state[48] = c
                elif 22 <= c <= 29:
                    for on in (1, 2) if c == 22 else (c - 20,):
                        state.pop(on, None)
                else:
                    state[c] = True
        elif not text.startswith("\x1b"):
            row.append((text, tuple(sorted(state.items()))))
    grid.append(row)
inside = []
for r, row in enumerate(grid):
    for c, (glyph, style) in enumerate(row):
        if top <= r < top + 25 and left <= c < left + 80:
            continue
        if glyph != " " or style:
            print("outside not blank at row %d column %d: %r %r" % (r, c, glyph, style))
            sys.exit(0)
for r in range(top, top + 25):
    print(repr(grid[r][left:left + 80]) if r < len(grid) else "row %d missing" % r)
print("cursor", flag, cy - top, cx - left)
' "$1" "$2" "$cursor"
}

# expect_placed COLS ROWS TOP LEFT: after a resize to COLSxROWS the terminal shows the 80x25
# screen of $expected at TOP, LEFT.
expect_placed() {
  local start=$SECONDS got
  _tmux resize-window -t e2e -x "$1" -y "$2"
  while true; do
    got=$(cells "$3" "$4")
    [ "$got" = "$expected" ] && return 0
    if ((SECONDS - start >= E2E_TIMEOUT)); then
      diff <(printf "%s\n" "$expected") <(printf "%s\n" "$got") | grep -v "^<" | cut -c1-300 | head -8 >&2
      e2e_fail "at $1x$2 the screen is not the 80x25 one at row $3, column $4"
    fi
    sleep 0.1
  done
}

tmux_start "$dir"
tmux_run "'$bin'"
zor_to_main_menu "$dir"
tmux_keys Down Enter
tmux_wait_for "Прочтите и запомните !"
tmux_keys Enter
tmux_wait_for "Занесение анкетных данных"
tmux_text "Иванов"
tmux_wait_for "Иванов"
sleep 0.3
expected=$(cells 0 0)
[[ $expected == *"cursor 1 "* ]] || e2e_fail "the form's cursor is not shown: ${expected##*cursor}"
[[ $expected != "outside not blank"* ]] || e2e_fail "at 80x25: $expected"

expect_placed 100 30 2 10
expect_placed 132 43 9 26
expect_placed 100 30 2 10
expect_placed 80 25 0 0

# Keys still reach the form where it stands now.
_tmux resize-window -t e2e -x 132 -y 43
tmux_wait_match "^ {26}╔"
zor_form_abandoned
zor_exit_from_main_menu

# The top left corner, when asked for.
_tmux resize-window -t e2e -x 80 -y 25
tmux_run "clear; PSY_SCREEN_PLACE=top-left '$bin'"
zor_to_main_menu "$dir"
expected=$(cells 0 0)
expect_placed 100 30 0 0
zor_exit_from_main_menu
echo "ok"
