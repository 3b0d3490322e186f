#!/usr/bin/env bash
# Two stations, two zor sessions in one working folder, on one Lüscher database:
#  1. both add a blank and confirm it at the same moment: both blanks are stored;
#  2. A is in the add form while B deletes a blank, which packs the file; then A finishes:
#     A's blank is in lustest.dbf, not in the lustest.bak the pack left;
#  3. A has the list open for deletion, a blank marked, while B deletes another and packs:
#     A is told at Enter, its list is built anew, and nothing else is deleted.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_zor.sh"

zor_blanks_folder lustest.dbf

# The blanks of a database file, one line each: flag, name.
names() {
  zor_records "$1" FIO
}

# Station $1 started, in the Lüscher database menu with its blanks pull-down open.
start_station() {
  local E2E_SESSION=$1
  zor_to_luscher_database_menu
  tmux_keys Enter
  tmux_wait_for "─────>Заполнение бланка ответов."
}

# Station $1, in its blanks pull-down at "Заполнение", fills in the form for $2.
fill_form() {
  local E2E_SESSION=$1
  tmux_keys Enter
  tmux_wait_for "Занесение анкетных данных"
  tmux_text "$2"
  tmux_keys Enter
  tmux_wait_for "Все заполнено правильно (+/-) ?"
  tmux_text "+"
  tmux_wait_for "Ваш выбор"
}

# The seven cards of each station named, one after another, then the question that ends it.
choose_cards() {
  local _ s
  for _ in 1 2 3 4 5 6 7; do
    sleep 1
    for s in "$@"; do E2E_SESSION=$s tmux_keys Enter; done
  done
  for s in "$@"; do E2E_SESSION=$s tmux_wait_for "Вы правильно все выбрали (+/-) ?"; done
}

confirm_cards() {
  local E2E_SESSION=$1
  tmux_text "+"
}

back_in_menu() {
  local E2E_SESSION=$1
  tmux_wait_for "─────>Заполнение бланка ответов."
}

# Station $1, in its blanks pull-down at "Заполнение", into the deletion list.
open_deletion() {
  local E2E_SESSION=$1
  tmux_keys Down Down
  tmux_wait_for "─────>Удаление бланка ответов."
  tmux_keys Enter
  tmux_wait_for "Удаление бланков"
}

# Station $1 deletes the blank under the cursor of its deletion list, the list left on screen.
delete_one() {
  local E2E_SESSION=$1
  tmux_keys Enter
  tmux_wait_for "Будет удален ОДИН бланк (+/-) ?"
  tmux_text "+"
  tmux_wait_gone "Будет удален ОДИН бланк (+/-) ?"
}

start_station a
start_station b

# 1. Both confirm at once.
fill_form a "Первая Анна"
fill_form b "Второй Борис"
choose_cards a b
confirm_cards a
confirm_cards b
back_in_menu a
back_in_menu b
[ "$(names "$dir/lustest.dbf" | sort)" = "$(printf ' |Второй Борис\n |Первая Анна')" ] ||
  e2e_fail "after two adds at once lustest.dbf holds: $(names "$dir/lustest.dbf")"

# 2. A fills in while B deletes Анна's blank, and packs. The two confirms at once stored the
# blanks in either order: Анна's is the row she stands in.
fill_form a "Третья Вера"
open_deletion b
E2E_SESSION=b tmux_wait_for "Первая Анна"
[ "$(names "$dir/lustest.dbf" | head -n 1)" = " |Первая Анна" ] || E2E_SESSION=b tmux_keys Down
delete_one b
E2E_SESSION=b tmux_wait_for "Всего:   1"
choose_cards a
confirm_cards a
back_in_menu a
[ "$(names "$dir/lustest.dbf")" = "$(printf ' |Второй Борис\n |Третья Вера')" ] ||
  e2e_fail "after an add across a pack lustest.dbf holds: $(names "$dir/lustest.dbf")"
names "$dir/lustest.bak" | grep -q "Третья Вера" && e2e_fail "the added blank went into lustest.bak"

# 3. A marks Борис in its deletion list. B, whose list still shows the file before A's add, is
# told so at Enter; in its list built anew it deletes Вера, which packs the file.
open_deletion a
E2E_SESSION=a tmux_wait_for "Всего:   2"
E2E_SESSION=a tmux_keys IC
E2E_SESSION=b tmux_keys Enter
E2E_SESSION=b tmux_wait_for "База изменена на другой станции, список обновлен."
E2E_SESSION=b tmux_keys Enter
E2E_SESSION=b tmux_wait_for "Всего:   2"
E2E_SESSION=b tmux_keys Down
delete_one b
E2E_SESSION=b tmux_wait_for "Всего:   1"
E2E_SESSION=a tmux_keys Enter
E2E_SESSION=a tmux_wait_for "База изменена на другой станции, список обновлен."
E2E_SESSION=a tmux_capture | grep -q "Будет удал" && e2e_fail "station A asked to delete"
E2E_SESSION=a tmux_keys Enter
E2E_SESSION=a tmux_wait_for "Всего:   1"
[ "$(names "$dir/lustest.dbf")" = " |Второй Борис" ] ||
  e2e_fail "after a deletion across another pack lustest.dbf holds: $(names "$dir/lustest.dbf")"

for s in a b; do
  E2E_SESSION=$s tmux_keys Escape
  E2E_SESSION=$s tmux_wait_gone "Удаление бланков"
  E2E_SESSION=$s tmux_keys Escape
  E2E_SESSION=$s tmux_wait_gone "─────>Удаление бланка ответов."
  E2E_SESSION=$s zor_exit_from_database_menu
done
echo "ok"
