// The PDF report of every exported blank, one file each in pdf/ of the output folder. The
// heading's organisation and psychologist come from psyexport.ini in the working folder:
//   organisation=Школа № 5
//   psychologist=Петрова А. Б.
// (UTF-8, or CP866 as zor's files; lines beginning with # or ; are comments.)
#pragma once

#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "pdf/report_pdf.h"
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

// The record's report with its heading and chart; nothing when there is no memory for it.
std::optional<pdf::PdfReport> PdfReportOf(const TestExport& test, const char* record,
                                          std::string_view companion, ReportBanks& banks,
                                          const PdfRun& run);

// Writes the reports as one PDF; false, with the reason put after `error`, when it cannot.
bool WritePdfFile(std::span<const pdf::PdfReport> reports, const std::string& title,
                  const std::string& path, std::string& error);

}  // namespace psyexport
