#!/usr/bin/env bash
# Every key the programs know, sent by tmux to a program on the terminal backend under
# TERM=screen (whose description lacks most of them), then the xterm, rxvt and Linux console
# forms as raw bytes: each arrives as its PC code. Cyrillic comes with the scan code of its
# Russian key; what has no PC form is dropped whole; the pointer reports in 640x200 pixels.
set -u
. "$(dirname "$0")/lib_tmux.sh"

here=$(cd "$(dirname "$0")/../.." && pwd)
bin="${BIN_DIR:-$here/build}/tests/platform/key_echo"
[ -x "$bin" ] || e2e_skip "$bin was not built"

count=0
# expect CODE...: the next keys that arrive have these PC codes, in this order.
expect() {
  count=$((count + $#))
  tmux_wait_for "N=$count K=${!#}" 5
  local trail
  trail=$(tmux_capture | sed -n 4p)
  [[ $trail == *" $*" ]] || e2e_fail "the last keys were ${trail#T=}, expected $*"
}
# key NAME CODE: tmux's key NAME arrives as CODE.
key() {
  tmux_keys "$1"
  expect "$2"
}
# raw CODE BYTE...: the bytes (hexadecimal) arrive as CODE.
raw() {
  local code=$1
  shift
  _tmux send-keys -t e2e -H "$@" || e2e_fail "tmux could not send the bytes $*"
  expect "$code"
}

tmux_start "$(e2e_tempdir)"
tmux_run "$bin"
tmux_wait_for "READY"

key Up 4800
key Down 5000
key Left 4B00
key Right 4D00
key Home 4700
key End 4F00
key PPage 4900
key NPage 5100
key IC 5200
key DC 5300
key C-Left 7300
key C-Right 7400
key C-PPage 8400
key C-NPage 7600
key C-Home 7700
key C-End 7500
for n in 1 2 3 4 5 6 7 8 9 10; do
  key "F$n" "$(printf '%02X00' $((0x3A + n)))"
done
key Enter 1C0D
key KPEnter 1C0D
key Escape 011B
key BSpace 0E08
key Tab 0F09
key BTab 0F00
key C-a 1E01
key C-c 2E03
key C-z 2C1A
key C-s 1F13
key C-q 1011
key M-x 2D00

# xterm's modifier forms, the Linux console, rxvt and SS3 forms, whatever TERM says.
raw 7300 1b 5b 31 3b 35 44 # ESC [1;5D
raw 7400 1b 5b 31 3b 35 43 # ESC [1;5C
raw 8400 1b 5b 35 3b 35 7e # ESC [5;5~
raw 7600 1b 5b 36 3b 35 7e # ESC [6;5~
raw 7700 1b 5b 31 3b 35 48 # ESC [1;5H
raw 7500 1b 5b 31 3b 35 46 # ESC [1;5F
raw 3B00 1b 5b 5b 41       # ESC [[A
raw 3F00 1b 5b 5b 45       # ESC [[E
raw 4700 1b 5b 31 7e       # ESC [1~
raw 4F00 1b 5b 34 7e       # ESC [4~
raw 7300 1b 4f 64          # ESC Od
raw 8400 1b 5b 35 5e       # ESC [5^
raw 3B00 1b 4f 50          # ESC OP
raw 4800 1b 4f 41          # ESC OA
raw 0E08 7f

# Cyrillic on the Russian layout: CP866 with the scan code of the letter's key.
tmux_text "йЯё№"
expect 10A9 2C9F 29F1 04FC
# What has no PC form goes whole: a character outside CP866, an unknown sequence, Ctrl+Up,
# a broken UTF-8 byte; the key after each still counts.
tmux_text "€x"
expect 2D78
raw 2D78 1b 5b 39 39 7e 78 # ESC [99~ x
raw 2D78 1b 5b 31 3b 35 41 78 # ESC [1;5A x
raw 1E41 d0 41

# The pointer, in 640x200 pixels: column 11, row 6 is (80, 40).
_tmux send-keys -t e2e -H 1b 5b 3c 30 3b 31 31 3b 36 4d # press
tmux_wait_for "P=80,40,down" 5
_tmux send-keys -t e2e -H 1b 5b 3c 30 3b 31 31 3b 36 6d # release
tmux_wait_for "P=80,40,up" 5

tmux_text "Q"
tmux_wait_prompt
status=$(tmux_last_status)
[ "$status" = 0 ] || e2e_fail "the key echo ended with status $status"
tmux_check_sane
echo "ok"
