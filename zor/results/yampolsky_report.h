// The interpretation of a Yampolsky result from the high and low comment banks, and its paged
// report to tyaprn.txt or the printer.
#pragma once

#include "zor/results/comment_lines.h"
#include "zor/results/yampolsky_scoring.h"
#include "zor/storage/blank_records.h"

namespace zor {

// Fills `lines` with the comments the result calls for; returns their number, 0 when a bank
// cannot be opened (the user is told) or no comment is called for.
int BuildYampolskyComments(const YampolskyResult& result, CommentLines& lines);

// Writes the report; nothing when the user declines or the output cannot be opened.
void PrintYampolskyReport(const YampolskyBlank& blank, const YampolskyResult& result);

}  // namespace zor
