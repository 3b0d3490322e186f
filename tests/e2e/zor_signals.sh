#!/usr/bin/env bash
# zor ended by SIGTERM, SIGINT, SIGHUP and SIGQUIT while it waits for a key, and by a crash
# (SIGSEGV, SIGABRT): each time the terminal is given back (modes, cursor, no pointer
# reports), the shell prompt returns and the status says which signal ended it. Closing the
# pane ends it.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_folder

tmux_start "$dir"
shell_pid=$(_tmux display-message -p -t e2e '#{pane_pid}')
# stty runs as soon as zor has ended, before the interactive shell can mend the modes.
for sig in TERM INT HUP QUIT SEGV ABRT; do
  tmux_run "clear; bash --norc --noprofile -c 'ulimit -c 0; \"$bin\"; s=\$?; stty -a >\"$dir/modes\"; exit \$s'"
  # The last round's screen is still there until the shell's clear: zor is found first.
  start=$SECONDS zor_pid=
  while [ -z "$zor_pid" ]; do
    ((SECONDS - start >= E2E_TIMEOUT)) && e2e_fail "zor's process was not found"
    wrapper_pid=$(pgrep -P "$shell_pid" | head -1)
    zor_pid=$(pgrep -P "${wrapper_pid:-0}" | head -1)
    sleep 0.05
  done
  tmux_wait_for "Нажмите любую клавишу!"
  kill -s "$sig" "$zor_pid"
  tmux_wait_prompt
  tmux_capture | grep -qF "Нажмите любую клавишу!" || e2e_fail "the last screen was not left"
  status=$(tmux_last_status)
  [ "$status" = $((128 + $(kill -l "$sig"))) ] || e2e_fail "status $status after SIG$sig"
  e2e_check_modes "$(cat "$dir/modes")"
  tmux_check_sane
done

# Closing the pane hangs the terminal up: zor ends instead of going on without a terminal.
tmux_run "clear; $bin"
tmux_wait_for "Нажмите любую клавишу!"
zor_pid=$(pgrep -P "$shell_pid" | head -1)
[ -n "$zor_pid" ] || e2e_fail "zor's process was not found"
_tmux kill-pane -t e2e
start=$SECONDS
while [ -e "/proc/$zor_pid" ] && [ "$(awk '{ print $3 }' "/proc/$zor_pid/stat" 2>/dev/null)" != Z ]; do
  ((SECONDS - start >= E2E_TIMEOUT)) && { echo "FAILED: zor went on after its pane was closed" >&2; exit 1; }
  sleep 0.05
done
echo "ok"
