// The Leary report to lyrprn.txt or the printer.
#pragma once

#include "core/records/blank_records.h"

namespace zor {

// Asks, writes the whole report and ends it; nothing when declined or the output fails.
void PrintLearyReport(const LearyScores& scores);

}  // namespace zor
