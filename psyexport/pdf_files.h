// The PDF report of every exported blank, one file each in pdf/ of the output folder. The
// heading's organisation and psychologist come from psyexport.ini in the working folder:
//   organisation=Школа № 5
//   psychologist=Петрова А. Б.
// (UTF-8, or CP866 as zor's files; lines beginning with # or ; are comments.)
#pragma once

#include <set>
#include <string>
#include <string_view>

#include "psyexport/export_tables.h"

namespace psyexport {

struct PdfRun {
  bool expert = true;  // the level of the run's reports, in text and PDF
  std::string organisation;
  std::string psychologist;
  std::set<std::string> taken;  // the file names given so far
};

// The settings of the working folder's psyexport.ini; none when there is no such file.
PdfRun ReadPdfSettings(const std::string& folder);

// The test, the day and the chart of the record's report; a table that keeps no day (vt3) takes
// the start of its companion row `companion` (empty for none).
PdfFacts PdfFactsOf(const TestExport& test, const char* record, std::string_view companion);

// pdf/<name> in the output folder for the record, its name not yet given in the run.
std::string PdfPath(const std::string& out, const TestExport& test, const char* record,
                    std::string_view companion, PdfRun& run);

// Writes the record's PDF report; false, with the reason put after `error`, when it cannot.
bool WritePdfFile(const TestExport& test, const char* record, std::string_view companion,
                  ReportBanks& banks, const PdfRun& run, const std::string& path,
                  std::string& error);

}  // namespace psyexport
