// The results window of a Lüscher blank: its interpretation text, the report to lusprn.txt
// or the printer, and at the expert level the choice code string.
#pragma once

#include "core/records/blank_records.h"
#include "platform/machine/platform.h"
#include "zor/results/comment_lines.h"
#include "zor/results/report_output.h"

namespace zor {

// Runs the window over the whole screen and gives the screen back when it is left.
void ShowLuscherResults(const LuscherBlank& blank);

// The text screen; returns the key that ended the viewing, Esc when there is no text.
pc::KeyCode ShowLuscherText(const LuscherBlank& blank);
// The choice code string in the work area.
void ShowChoiceCode(const LuscherBlank& blank);
// The report after its first line end, up to its closing form feed: the header, an expert's
// code string, then the text pages with the lines, which it uses up.
void WriteLuscherReport(ReportOutput& out, const LuscherBlank& blank, CommentLines& lines,
                        bool expert);
// The report, unless it is declined or its output cannot be opened.
void PrintLuscherReport(const LuscherBlank& blank);

}  // namespace zor
