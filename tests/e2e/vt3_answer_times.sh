#!/usr/bin/env bash
# vt3 from its menu, three questions answered 0.4 s after they were shown: beside Vt3.dbf the
# result has its identity and times, and one row per answer with its milliseconds; Vt3.dbf
# itself holds the bytes vt3 stored for this run before it kept companions.
set -u
. "$(dirname "$0")/lib_tmux.sh"
. "$(dirname "$0")/lib_vt3.sh"

bin="${BIN_DIR:-build}/vt3/vt3"
[ -x "$bin" ] || e2e_skip "$bin was not built"
bin=$(realpath "$bin")

work=$(e2e_tempdir)
data=$(e2e_tempdir)
tmux_start "$work"
tmux_run "'$bin' '$data/'"
vt3_test_run " 5 12 30 "
vt3_menu_from 1 2
tmux_wait_for "ЭКСТРАВЕРСИЯ───►"
tmux_keys Enter
tmux_wait_for "меланхолик"
tmux_keys Enter
vt3_menu_from 2 5
tmux_wait_prompt
[ "$(tmux_last_status)" = 0 ] || e2e_fail "the end of work did not give status 0"

vt3_same_table "$data/Vt3.dbf" "$(dirname "$0")/vt3_stored/menu_run.hex"
vt3_companions "$data" "$(vt3_marks "$vt3_test_run_no")" 0 0 " 5 12 30 "
echo "vt3 from the menu kept the result's identity, times and the time of each answer"
