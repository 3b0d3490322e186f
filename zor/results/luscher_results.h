// The results window of a Lüscher blank: its interpretation text, the report to lusprn.txt
// or the printer, and at the expert level the choice code string.
#pragma once

#include "core/records/blank_records.h"
#include "core/reports/comment_lines.h"
#include "platform/machine/platform.h"

namespace zor {

// Runs the window over the whole screen and gives the screen back when it is left.
void ShowLuscherResults(const LuscherBlank& blank);

// The text screen; returns the key that ended the viewing, Esc when there is no text.
pc::KeyCode ShowLuscherText(const LuscherBlank& blank);
// The choice code string in the work area.
void ShowChoiceCode(const LuscherBlank& blank);

// Appends the five blocks of the choice's text (with headings at the expert level) and
// returns the number of lines; 0 when luscomm.mbt cannot be opened (the user has been told).
int BuildLuscherComments(const LuscherBlank& blank, CommentLines& lines);

// The report, unless it is declined or its output cannot be opened.
void PrintLuscherReport(const LuscherBlank& blank);

}  // namespace zor
