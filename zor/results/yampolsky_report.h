// The interpretation of a Yampolsky result from the high and low comment banks, and its paged
// report to tyaprn.txt or the printer.
#pragma once

#include <string_view>

#include "core/banks/text_bank.h"
#include "core/records/blank_records.h"
#include "zor/results/comment_lines.h"
#include "zor/results/report_output.h"
#include "zor/results/yampolsky_scoring.h"

namespace zor {

inline constexpr std::string_view kYampolskyHighBank = "tyacommh.mbt";
inline constexpr std::string_view kYampolskyLowBank = "tyacomml.mbt";

// Appends the comments the result calls for from the two open banks, an expert's with the
// scale labels above them.
void AddYampolskyComments(const YampolskyResult& result, TextBank& high, TextBank& low, bool expert,
                          CommentLines& lines);

// Fills `lines` with the comments the result calls for; returns their number, 0 when a bank
// cannot be opened (the user is told) or no comment is called for.
int BuildYampolskyComments(const YampolskyResult& result, CommentLines& lines);

// The report after its first line end, up to its closing form feed: an expert's statistics
// page, then the text pages with the lines, which it uses up.
void WriteYampolskyReport(ReportOutput& out, const YampolskyBlank& blank,
                          const YampolskyResult& result, CommentLines& lines, bool expert);

// Writes the report; nothing when the user declines or the output cannot be opened.
void PrintYampolskyReport(const YampolskyBlank& blank, const YampolskyResult& result);

}  // namespace zor
