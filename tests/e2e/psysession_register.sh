#!/usr/bin/env bash
# psysession on a real terminal: the register opened from the main menu, a respondent added
# through the form, a class list imported with its report, the search as typed, a deletion,
# and the exit with status 0; the register read back by the dBase reader of the tests.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_psysession.sh"

bin="${BIN_DIR:-build}/psysession/psysession"
[ -x "$bin" ] || e2e_skip "$bin was not built"
bin=$(realpath "$bin")
dir=$(e2e_tempdir)
printf '%s\n' "Фамилия;Имя;Отчество;Дата рождения;Пол;Класс" \
  "Ёлкина;Анна;Ивановна;05.03.2010;ж;7Б" \
  "Сидоров;Иван;;31.02.2010;м;7Б" \
  "Орлов;Игорь;;2010-02-01;М;7Б" >"$dir/class.csv"

tmux_start "$dir"
tmux_run "$bin"
tmux_wait_for "Испытуемые и сеансы тестирования."
tmux_keys Enter
tmux_wait_for "Всего: 0"

tmux_keys IC
tmux_wait_for "Новый испытуемый"
tmux_text "Иванов"
tmux_keys Down
tmux_text "Пётр"
tmux_keys Down Down
tmux_text "01012010"
tmux_keys Enter
tmux_wait_for "Все заполнено правильно (+/-) ?"
tmux_text "+"
tmux_wait_for "Иванов Пётр"
tmux_wait_for "Всего: 1"

tmux_keys F5
tmux_wait_for "Импорт списка класса"
tmux_text "class.csv"
tmux_keys Enter
tmux_wait_for "Отказано строк: 1"
tmux_wait_for "Строка    3: неверная дата рождения"
tmux_keys Escape
tmux_wait_for "Добавить в регистр испытуемых: 2 (+/-) ?"
tmux_text "+"
tmux_wait_for "Добавлено испытуемых: 2"
tmux_keys Enter
tmux_wait_for "Всего: 3"

tmux_text "ел"
tmux_wait_for "Поиск: ел_"
tmux_wait_for "Всего: 1"
tmux_keys DC
tmux_wait_for "Удалить испытуемого из регистра (+/-) ?"
tmux_text "+"
tmux_wait_for "Всего: 2"
tmux_keys Escape
psysession_exit

[ -n "${SYSTEM_PYTHON3:-}" ] || SYSTEM_PYTHON3=python3
names=$("$SYSTEM_PYTHON3" - "$dir/respondents.dbf" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
count = int.from_bytes(data[4:8], "little")
head = int.from_bytes(data[8:10], "little")
size = int.from_bytes(data[10:12], "little")
for i in range(count):
    rec = data[head + i * size: head + (i + 1) * size]
    if rec[:1] == b" ":
        print(rec[37:67].decode("cp866").strip(), rec[127:135].decode())
PY
)
[ "$names" = "Иванов 20100101
Орлов 20100201" ] || e2e_fail "the register holds: $names"
echo "psysession added, imported, found and deleted respondents and ended with status 0"
