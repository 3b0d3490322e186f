// The summary as an Excel workbook: a sheet for each of the summary's sheets, the headings in
// bold over the rows, numbers as numbers, every text a string cell.
#pragma once

#include <string>

#include "psyexport/summary_sheets.h"

namespace psyexport {

// Writes the workbook to `path`; false, with the reason in `error`, when it cannot.
bool WriteSummaryXlsx(const Summary& summary, const std::string& path, std::string& error);

}  // namespace psyexport
