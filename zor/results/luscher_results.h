// The results window of a Lüscher blank: its interpretation text, the report to lusprn.txt
// or the printer, and at the expert level the choice code string.
#pragma once

#include "platform/platform.h"
#include "zor/storage/blank_records.h"

namespace zor {

// Runs the window over the whole screen and gives the screen back when it is left.
void ShowLuscherResults(const LuscherBlank& blank);

// The text screen; returns the key that ended the viewing, Esc when there is no text.
pc::KeyCode ShowLuscherText(const LuscherBlank& blank);
// The choice code string in the work area.
void ShowChoiceCode(const LuscherBlank& blank);
// The report, unless it is declined or its output cannot be opened.
void PrintLuscherReport(const LuscherBlank& blank);

}  // namespace zor
