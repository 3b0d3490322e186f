// The texts of a Lüscher result: the five blocks of its interpretation, and its report with
// the choice code string at the expert level.
#pragma once

#include <string_view>

#include "core/banks/text_bank.h"
#include "core/records/blank_records.h"
#include "core/reports/comment_lines.h"
#include "core/reports/report_stream.h"

namespace zor {

inline constexpr std::string_view kLuscherBank = "luscomm.mbt";

// Appends the five blocks of the choice's text from the open bank, an expert's with their
// headings. A pair of a damaged order that is not two different colours gets no text.
void AddLuscherComments(const LuscherBlank& blank, TextBank& bank, bool expert,
                        CommentLines& lines);

// The report after its first line end, up to its closing form feed: the header, an expert's
// code string, then the text pages with the lines, which it uses up.
void WriteLuscherReport(ReportStream& out, const LuscherBlank& blank, CommentLines& lines,
                        bool expert);

}  // namespace zor
