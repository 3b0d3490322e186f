// The interpretation of a Yampolsky result from the high and low comment banks, and the text
// of its paged report.
#pragma once

#include <string>
#include <string_view>

#include "core/banks/text_bank.h"
#include "core/records/blank_records.h"
#include "core/reports/comment_lines.h"
#include "core/reports/report_stream.h"
#include "core/scoring/yampolsky_scoring.h"

namespace zor {

inline constexpr std::string_view kYampolskyHighBank = "tyacommh.mbt";
inline constexpr std::string_view kYampolskyLowBank = "tyacomml.mbt";

// A Z score in tenths as a sign character (blank or '-'), a digit, a point and a digit.
std::string ZText(int z);

// Appends the comments the result calls for from the two open banks, an expert's with the
// scale labels above them.
void AddYampolskyComments(const YampolskyResult& result, TextBank& high, TextBank& low, bool expert,
                          CommentLines& lines);

// The report after its first line end, up to its closing form feed: an expert's statistics
// page, then the text pages with the lines, which it uses up.
void WriteYampolskyReport(ReportStream& out, const YampolskyBlank& blank,
                          const YampolskyResult& result, CommentLines& lines, bool expert);

}  // namespace zor
