# Shared steps of vt3's end-to-end tests; source it after lib_tmux.sh.

# vt3_field TEXT: types the text into the field and ends it with Enter.
vt3_field() {
  tmux_text "$1"
  tmux_keys Enter
}

# vt3_menu_from FROM TO: moves the menu bar from mode FROM (where the menu opens) to TO and
# chooses it.
vt3_menu_from() {
  local from=$1 to=$2
  tmux_wait_for "РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ"
  # The menu drops keys that wait behind a command: one key at a time.
  while ((from < to)); do tmux_keys Down; sleep 0.2; from=$((from + 1)); done
  while ((from > to)); do tmux_keys Up; sleep 0.2; from=$((from - 1)); done
  tmux_keys Enter
}

# vt3_form SURNAME NAME PATRONYMIC SEX WORK YEAR: the six fields of the respondent form, each
# typed as given (Latin keys turn into Cyrillic letters), and the instruction passed.
vt3_form() {
  tmux_wait_for "Введите Вашу фамилию"
  vt3_field "$1"
  tmux_wait_for "Введите Ваше имя"
  vt3_field "$2"
  tmux_wait_for "Введите Ваше отчество"
  vt3_field "$3"
  tmux_wait_for "Введите Ваш пол (М,Ж)"
  vt3_field "$4"
  tmux_wait_for "Место работы"
  vt3_field "$5"
  tmux_wait_for "Укажите Ваш год рождения"
  vt3_field "$6"
  tmux_wait_for "И Н С Т Р У К Ц И Я"
  tmux_keys Enter
}

# vt3_test_run: mode 1 from the menu, for ПЕТРОВ ИВАН ПЕТРОВИЧ (typed on a Latin layout),
# born 1968: "Нет" to the first ten neuroticism questions, "Да" to the rest, which gives
# Е 15, Н 14, Д 3.
vt3_test_run() {
  vt3_menu_from 1 1
  vt3_form gtnhjd bdfy gtnhjdbx v irjkf 1968
  local no=" 2 4 7 9 11 14 16 19 21 23 " q
  for q in $(seq 1 57); do
    tmux_wait_for "$(printf 'Вопрос %2d (%2d %%)' "$q" $((q * 100 / 57)))"
    [[ $no == *" $q "* ]] && tmux_keys Down
    tmux_keys Enter
  done
}
