// The Leary report to lyrprn.txt or the printer: at the expert level a page of the numbers,
// then the comment on the octant of point T.
#pragma once

#include "zor/results/report_output.h"
#include "zor/storage/blank_records.h"

namespace zor {

// The seven lines at the top of every page.
void WriteLearyPageHeader(ReportOutput& out, int page, const LearyScores& scores);

// Asks, writes the whole report and ends it; nothing when declined or the output fails.
void PrintLearyReport(const LearyScores& scores);

}  // namespace zor
