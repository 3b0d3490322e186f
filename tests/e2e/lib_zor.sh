# Shared steps of zor's end-to-end tests; source it after lib_tmux.sh.

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
bin="${BIN_DIR:-$here/build}/zor/zor"
stage="${WORKDIR_STAGE:-$here/build/workdir}"

# A fresh working folder in $dir, filled from the staged one. The test is skipped when zor or
# one of the staged files it names was not built.
zor_folder() {
  [ -x "$bin" ] || e2e_skip "$bin was not built"
  local f
  for f in "$@"; do
    [ -f "$stage/$f" ] || e2e_skip "no $f staged in $stage"
  done
  dir=$(e2e_tempdir)
  "$here/build-aux/prepare-workdir.sh" "$stage" "$dir" || e2e_fail "could not fill $dir"
}

# The first start of zor in a fresh working folder ($1), up to the main menu: the missing-settings
# message, the title picture when the folder has one, and the message again before the menu.
zor_to_main_menu() {
  tmux_wait_for "Не найден файл ZOR.INI!"
  tmux_keys Enter
  if [ -f "$1/zorit.tit" ]; then
    tmux_wait_for "Нажмите любую клавишу!"
    tmux_keys Enter
  fi
  tmux_wait_for "Не найден файл ZOR.INI!"
  tmux_keys Enter
  tmux_wait_for "Основное меню системы."
}

# From the database menu, its pull-down closed, to the end of zor: both exit questions answered
# yes, the shell's prompt back.
zor_exit_from_database_menu() {
  tmux_keys Escape
  tmux_wait_for "Вы хотите выйти в основное меню системы (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Основное меню системы."
  tmux_keys Escape
  tmux_wait_for "Вы действительно хотите выйти в DOS (+/-) ?"
  tmux_text "+"
  tmux_wait_prompt
}

# The records of a dBase file ($1), one line each: the deletion flag, then the fields named
# after the file, '|' between them. A file it cannot read gives a line saying so, so that no
# check for an empty file passes on it.
zor_records() {
  python3 "$here/tests/support/dbf_read.py" "$@" || echo "unreadable: $1"
}
