# Helpers for end-to-end tests of the real programs in tmux. Source it from a test script:
#
#   . "$(dirname "$0")/lib_tmux.sh"
#   dir=$(e2e_tempdir)                  # removed again on every way out
#   tmux_start "$dir"                   # a shell in a detached 80x25 tmux, at its prompt
#   tmux_run "$BIN_DIR/zor/zor"         # types the command and Enter
#   tmux_wait_for "Главное меню"        # waits until the text is on the screen
#   tmux_keys Down Down Enter           # tmux key names, one at a time
#   tmux_text "Иванов"                  # literal text
#   tmux_capture                        # the screen as UTF-8 text
#   tmux_wait_prompt                    # the program has ended, the shell prompt is back
#   tmux_last_status                    # the program's exit status (ask before any command)
#   tmux_check_sane                     # the terminal is as the shell left it
#
# A failed check prints what it expected and the screen, then exits 1; without tmux the test
# is skipped (exit 77). The tmux server is private to the test and killed on every way out.
# Inside tmux TERM is "screen", the terminal description that knows the fewest keys
# (E2E_TERM names another).

E2E_PROMPT='e2e-prompt$' # followed by a blank, which capture-pane trims at the line end
# The session the helpers work in; a test of two stations sets it for each one's steps, as
# `E2E_SESSION=b tmux_keys Enter`.
E2E_SESSION=${E2E_SESSION:-e2e}
E2E_TIMEOUT=${E2E_TIMEOUT:-15}
# Everything of the test lives here, the tmux socket included, and goes with it.
E2E_BASE=$(mktemp -d "${TMPDIR:-/tmp}/e2e.XXXXXX") || {
  echo "FAILED: no temporary folder" >&2
  exit 1
}

export LC_ALL=C.UTF-8 # so that capture-pane hands back UTF-8

_tmux() { tmux -S "$E2E_BASE/tmux" -f /dev/null "$@"; }

e2e_cleanup() {
  [ -S "$E2E_BASE/tmux" ] && _tmux kill-server 2>/dev/null
  rm -rf -- "$E2E_BASE"
}
trap e2e_cleanup EXIT
trap 'exit 1' INT TERM HUP

e2e_skip() {
  echo "SKIPPED: $*"
  exit 77
}

e2e_fail() {
  echo "FAILED: $*" >&2
  if _tmux has-session -t "$E2E_SESSION" 2>/dev/null; then
    echo "---- screen ----" >&2
    tmux_capture >&2
    echo "----------------" >&2
  fi
  exit 1
}

command -v tmux >/dev/null 2>&1 || e2e_skip "tmux is not installed (apt-get install tmux)"

# A temporary folder, removed when the test ends (also when called as $(e2e_tempdir)).
e2e_tempdir() {
  mktemp -d "$E2E_BASE/dir.XXXXXX" || e2e_fail "no temporary folder"
}

# tmux_start [DIR]: a shell in DIR (default: the current one) in a detached 80x25 session.
tmux_start() {
  local dir=${1:-$PWD}
  # The terminal type is set before the session, whose shell takes it as TERM.
  _tmux start-server \; set-option -g default-terminal "${E2E_TERM:-screen}" \; set-option -g status off \; \
    new-session -d -s "$E2E_SESSION" -x 80 -y 25 -c "$dir" \
    "env PS1='$E2E_PROMPT ' HISTFILE=/dev/null bash --norc --noprofile -i" >/dev/null ||
    e2e_fail "tmux could not start a session"
  # Per window: with a second session, a global manual size makes tmux 3.3 fail to start it.
  _tmux set-option -w -t "$E2E_SESSION" window-size manual >/dev/null
  _tmux resize-window -t "$E2E_SESSION" -x 80 -y 25 >/dev/null
  tmux_wait_for "$E2E_PROMPT"
}

# tmux_run COMMAND...: types the command line into the shell and presses Enter.
tmux_run() {
  _tmux send-keys -t "$E2E_SESSION" -l -- "$*"
  _tmux send-keys -t "$E2E_SESSION" Enter
}

# tmux_keys KEY...: sends tmux key names one by one. After Escape the test waits a little, so
# that the program does not read Esc and the next key as one sequence.
tmux_keys() {
  local k
  for k in "$@"; do
    _tmux send-keys -t "$E2E_SESSION" "$k" || e2e_fail "tmux could not send the key $k"
    case "$k" in Escape | Esc | C-\[) sleep 0.1 ;; esac
  done
}

# tmux_text TEXT: types the text literally.
tmux_text() { _tmux send-keys -t "$E2E_SESSION" -l -- "$1"; }

tmux_capture() { _tmux capture-pane -p -t "$E2E_SESSION"; }
# The screen with its colours, as SGR sequences.
tmux_capture_colours() { _tmux capture-pane -p -e -t "$E2E_SESSION"; }

# tmux_styles ROW: how each cell of row ROW (0-24) is shown on a terminal without colours,
# one letter a cell: "-" plain, "b" bold, "r" reversed, "R" reversed and bold. Needs python3.
tmux_styles() {
  tmux_capture_colours | python3 -c '
import re, sys
row = int(sys.argv[1])
bold = reverse = False
for number, line in enumerate(sys.stdin.read().split("\n")):
    cells = ""
    for m in re.finditer(r"\x1b\[([0-9;]*)m|\x1b[^\x1b]|.", line):
        if m.group(0).startswith("\x1b["):
            codes = [int(c) if c else 0 for c in m.group(1).split(";")]
            while codes:
                c = codes.pop(0)
                if c in (38, 48):  # a colour of 256 (5;n) or of 24 bits (2;r;g;b)
                    del codes[: 2 if codes[:1] == [5] else 4]
                elif c == 0:
                    bold = reverse = False
                elif c == 1:
                    bold = True
                elif c == 22:
                    bold = False
                elif c == 7:
                    reverse = True
                elif c == 27:
                    reverse = False
        elif not m.group(0).startswith("\x1b"):
            cells += "rR"[bold] if reverse else "-b"[bold]
    if number == row:
        print(cells)
        break
' "$1"
}

# tmux_wait_for TEXT [SECONDS]: waits until TEXT is on the screen.
tmux_wait_for() {
  local text=$1 limit=${2:-$E2E_TIMEOUT} start=$SECONDS
  while ! tmux_capture | grep -qF -- "$text"; do
    ((SECONDS - start >= limit)) && e2e_fail "\"$text\" did not appear within ${limit}s"
    sleep 0.05
  done
}

# tmux_wait_match REGEX [SECONDS]: waits until a line of the screen matches the extended
# regular expression.
tmux_wait_match() {
  local re=$1 limit=${2:-$E2E_TIMEOUT} start=$SECONDS
  while ! tmux_capture | grep -qE -- "$re"; do
    ((SECONDS - start >= limit)) && e2e_fail "nothing matched /$re/ within ${limit}s"
    sleep 0.05
  done
}

# tmux_wait_gone TEXT [SECONDS]: waits until TEXT has left the screen.
tmux_wait_gone() {
  local text=$1 limit=${2:-$E2E_TIMEOUT} start=$SECONDS
  while tmux_capture | grep -qF -- "$text"; do
    ((SECONDS - start >= limit)) && e2e_fail "\"$text\" stayed on the screen for ${limit}s"
    sleep 0.05
  done
}

# tmux_expect_line ROW TEXT: row ROW (0-24) of the screen contains TEXT.
tmux_expect_line() {
  local line
  line=$(tmux_capture | sed -n "$(($1 + 1))p")
  [[ $line == *"$2"* ]] || e2e_fail "row $1 is \"$line\", expected it to hold \"$2\""
}

# The program has ended: the shell is in the foreground again and its prompt is at the
# cursor.
tmux_wait_prompt() {
  local limit=${1:-$E2E_TIMEOUT} start=$SECONDS row line
  while true; do
    if [[ $(_tmux display-message -p -t "$E2E_SESSION" '#{pane_current_command}') == bash ]]; then
      row=$(_tmux display-message -p -t "$E2E_SESSION" '#{cursor_y}')
      line=$(tmux_capture | sed -n "$((row + 1))p")
      [[ $line == *"$E2E_PROMPT"* ]] && return 0
    fi
    ((SECONDS - start >= limit)) && e2e_fail "the shell prompt did not come back within ${limit}s"
    sleep 0.05
  done
}

# e2e_check_modes TEXT: the output of `stty -a` shows line editing, echo, signals and the
# usual line ends on.
e2e_check_modes() {
  local modes m
  modes=" $(printf '%s\n' "$1" | tr ' ;' '\n\n' | grep -xE -- '-?(icanon|echo|isig|icrnl|opost)' | tr '\n' ' ')"
  for m in icanon echo isig icrnl opost; do
    [[ $modes == *" $m "* ]] || e2e_fail "terminal mode $m is off after the program:$modes"
  done
}

# The terminal is as a shell expects it: line editing, echo and signals on, visible cursor,
# no pointer reports, no alternate screen. An interactive bash puts back its own modes after
# a program killed by a signal; to see what such a program left, run it as
# `bash -c 'PROGRAM; s=$?; stty -a >FILE; exit $s'` and check FILE with e2e_check_modes.
tmux_check_sane() {
  local flags
  flags=$(_tmux display-message -p -t "$E2E_SESSION" \
    'cursor=#{cursor_flag} mouse=#{mouse_any_flag} alternate=#{alternate_on}')
  [[ $flags == "cursor=1 mouse=0 alternate=0" ]] || e2e_fail "terminal left in a wrong state: $flags"
  tmux_run "stty -a; echo '<stty''-end>'"
  tmux_wait_for "<stty-end>"
  e2e_check_modes "$(tmux_capture)"
}

# The exit status of the last command run in the shell.
tmux_last_status() {
  _tmux send-keys -t "$E2E_SESSION" -l -- 'echo "<status""=$?>"'
  _tmux send-keys -t "$E2E_SESSION" Enter
  tmux_wait_match '<status=[0-9]+>'
  tmux_capture | grep -oE '<status=[0-9]+>' | tail -1 | tr -dc '0-9'
}
