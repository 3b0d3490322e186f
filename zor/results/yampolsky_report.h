// The Yampolsky interpretation read for a screen or the printer, and its report to
// tyaprn.txt or the printer.
#pragma once

#include "core/records/blank_records.h"
#include "core/reports/comment_lines.h"
#include "core/scoring/yampolsky_scoring.h"

namespace zor {

// Fills `lines` with the comments the result calls for; returns their number, 0 when a bank
// cannot be opened (the user is told) or no comment is called for.
int BuildYampolskyComments(const YampolskyResult& result, CommentLines& lines);

// Writes the report; nothing when the user declines or the output cannot be opened.
void PrintYampolskyReport(const YampolskyBlank& blank, const YampolskyResult& result);

}  // namespace zor
