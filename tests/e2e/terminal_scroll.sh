#!/usr/bin/env bash
# Scrolling by the terminal leaves it showing, cell for cell and colour for colour, what
# writing every cell would: the screens of a list of blanks and of a text viewer are painted in
# turn, scrolling where the terminal can, and the terminal's screen is compared with that of
# the last screen painted whole. In tmux under descriptions with n-line scrolls (screen,
# xterm-256color) and without them and with delays in them (vt100), on an 80x25 terminal, and
# on a wider and taller one under a description whose blank lines take the colour set.
set -u
. "$(dirname "$0")/lib_tmux.sh"

here=$(cd "$(dirname "$0")/../.." && pwd)
bin="${BIN_DIR:-$here/build}/tests/platform/paint_replay"
[ -x "$bin" ] || e2e_skip "$bin was not built"

dir=$(e2e_tempdir)

# shown TERM SCENARIO MODE: the terminal's screen, with its colours, once paint_replay has
# painted the scenario in MODE under the description TERM.
shown() {
  local start=$SECONDS before after
  rm -f "$dir/ready"
  tmux_run "TERM=$1 '$bin' $2 $3 '$dir/ready' '$dir/bytes.$3'"
  while [ ! -e "$dir/ready" ]; do
    ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "paint_replay $2 $3 under $1 did not finish"
    sleep 0.05
  done
  # tmux takes the bytes in a moment after they are written.
  after=$(_tmux capture-pane -p -e -N -t e2e)
  while true; do
    sleep 0.1
    before=$after
    after=$(_tmux capture-pane -p -e -N -t e2e)
    [ "$before" = "$after" ] && break
  done
  printf '%s\n' "$after"
  tmux_keys q
  tmux_wait_prompt
}

tmux_start "$dir"
for case in 80x25:screen 80x25:xterm-256color 80x25:vt100 100x30:xterm-256color; do
  size=${case%:*}
  term=${case#*:}
  _tmux resize-window -t e2e -x "${size%x*}" -y "${size#*x}" >/dev/null
  {
    for scenario in list viewer; do
      steps=$(shown "$term" "$scenario" steps)
      last=$(shown "$term" "$scenario" last)
      grep -q $'\e\\[[0-9]*;[0-9]*r' "$dir/bytes.steps" ||
        e2e_fail "$scenario under $term ($size) was painted without a scroll"
      grep -q $'\e\\[[0-9]*;[0-9]*r' "$dir/bytes.last" &&
        e2e_fail "the last screen of $scenario under $term was not painted whole"
      [ "$steps" = "$last" ] || {
        diff <(printf '%s\n' "$last") <(printf '%s\n' "$steps") | cat -v | head -20 >&2
        e2e_fail "$scenario under $term ($size): the screen after scrolling differs from the screen painted whole"
      }
      printf '%s\n' "$steps" | grep -q "Анализ бланков\|Прочтите и запомните" ||
        e2e_fail "$scenario under $term ($size) did not show its screen"
    done
  }
done
echo "scrolled screens match the screens painted whole"
