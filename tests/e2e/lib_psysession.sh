# Shared steps of psysession's end-to-end tests; source it after lib_tmux.sh.

# From psysession's main menu out through the exit question, which must end it with status 0
# and leave the terminal sane.
psysession_exit() {
  tmux_wait_for "Испытуемые и сеансы тестирования."
  tmux_keys Escape
  tmux_wait_for "Вы действительно хотите выйти (+/-) ?"
  tmux_text "+"
  tmux_wait_prompt
  [ "$(tmux_last_status)" = 0 ] || e2e_fail "psysession did not end with status 0"
  tmux_check_sane
}
