// The texts of a Leary result: the lines of its numbers, the comment on the octant of point T,
// and its report, at the expert level a page of the numbers before the comment.
#pragma once

#include <string>
#include <string_view>

#include "core/banks/text_bank.h"
#include "core/records/blank_records.h"
#include "core/reports/comment_lines.h"
#include "core/reports/report_stream.h"

namespace zor {

inline constexpr std::string_view kLearyBank = "lyrcomm.mbt";

// "Реальная оценка" or "Оценка идеала  ", 15 characters.
std::string_view RatingKindText(char ratingKind);

// The line of a sector or an octant: its label and its count.
std::string CountLine(std::string_view label, int count);
// The DOM, LOV, AIN and NIC lines, in that order.
std::string IndexLine(const LearyScores& scores, int which);
inline constexpr int kIndexLines = 4;

// Appends the comment on octant k from the open bank, an expert's with the octant's label
// above it.
void AddLearyComments(int octant, TextBank& bank, bool expert, CommentLines& lines);

// The seven lines at the top of every page.
void WriteLearyPageHeader(ReportStream& out, int page, const LearyScores& scores);

// The report after its first line end, up to its closing form feed: an expert's page of the
// numbers, then the text pages with the lines, which it uses up.
void WriteLearyReport(ReportStream& out, const LearyScores& scores, CommentLines& lines,
                      bool expert);

}  // namespace zor
