// The Leary report to lyrprn.txt or the printer: at the expert level a page of the numbers,
// then the comment on the octant of point T.
#pragma once

#include "core/records/blank_records.h"
#include "zor/results/comment_lines.h"
#include "zor/results/report_output.h"

namespace zor {

// The seven lines at the top of every page.
void WriteLearyPageHeader(ReportOutput& out, int page, const LearyScores& scores);

// The report after its first line end, up to its closing form feed: an expert's page of the
// numbers, then the text pages with the lines, which it uses up.
void WriteLearyReport(ReportOutput& out, const LearyScores& scores, CommentLines& lines,
                      bool expert);

// Asks, writes the whole report and ends it; nothing when declined or the output fails.
void PrintLearyReport(const LearyScores& scores);

}  // namespace zor
