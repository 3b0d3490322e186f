# Shared steps of zor's end-to-end tests; source it after lib_tmux.sh.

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
