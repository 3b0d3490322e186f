#!/usr/bin/env bash
# psyexport has no screen and no keyboard: fails when any window, key or console function, or
# anything of the PC machine and its backends, is linked into the program.
# Usage: no_screen_symbols.sh PSYEXPORT
set -u
program=$1
symbols=$(nm -C "$program") || { echo "nm cannot read $program"; exit 2; }
# A program without its symbols would pass unseen.
grep -q 'psyexport::RunExport' <<<"$symbols" || { echo "$program: no symbols to check"; exit 2; }
names='(zor|vt3|kmt)::(ShowMessage|AskKey|ViewText|DrawFrame|DrawDoubleFrame|OpenWindow|CloseWindow|OpenWaitBox'
names+='|PutText|ShowHint|ShowCommentText|SaveRect|ClearRect|PlaySignal)\('
machine='pc::(WaitKey|WaitKeyUntil|PeekKey|KeyWaiting|FlushKeys|ReadChar|WriteCells|ReadCells'
machine+='|Present|MoveCursor|CurrentScreen|CurrentBackend|InstallBackend|OpenPrinter|Bell|ToneOn)\('
found=$(grep -E "$names|$machine|pc::con::|headless::|pc::terminal" <<<"$symbols")
if [ -n "$found" ]; then
  echo "$program links screen or key functions:"
  echo "$found"
  exit 1
fi
