// The output of the paged text reports: the question, the file in the current directory or
// the printer, and the printing notice around the report written to it.
#pragma once

#include <optional>
#include <string_view>

#include "core/files/file_replace.h"
#include "core/reports/report_stream.h"
#include "zor/ui/screen.h"

namespace zor {

struct ReportOutput {
  ReportStream report;
  SavedRect notice;            // the printing notice, up until the report is closed
  core::FileReplacement file;  // the report file, which replaces the old one once whole
};

// Whether the printer can take a report now.
bool IsPrinterReady();

// Asks whether to write the report (to a file or the printer, as the settings say), opens
// the file `fileName` or the printer (the job titled `title`), puts up the printing notice
// and writes the report's first line end. Nothing when the answer is no or the output cannot
// be opened (the user has been told why, with the printer's own reason where it gave one).
std::optional<ReportOutput> OpenReportOutput(std::string_view fileName, std::string_view title);
// The closing form feed; the stream is closed and the notice taken down. A report that did
// not reach its file or the printer is told to the user; a report file not written whole
// leaves the previous one as it was. One that arrived is logged as printed for the blanks on the
// screen (printed_blanks.h).
void CloseReportOutput(ReportOutput output);

}  // namespace zor
