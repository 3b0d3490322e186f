// The output of the paged text reports: the question, the file in the current directory or
// the printer, the printing notice, and the pieces every report's pages are made of. Lines end
// with CR LF and the report with a form feed, on the printer as in the file.
#pragma once

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/files/file_replace.h"
#include "platform/base/cp866.h"
#include "zor/results/comment_lines.h"
#include "zor/ui/screen.h"

namespace zor {

struct ReportOutput {
  std::FILE* stream = nullptr;
  bool toPrinter = false;
  SavedRect notice;            // the printing notice, up until the report is closed
  core::FileReplacement file;  // the report file, which replaces the old one once whole
};

inline constexpr std::string_view kTextPageTitle =
    "                 Текст по анализируемому тесту."_cp;
inline constexpr std::string_view kTextPageContinued =
    "        Текст по анализируемому тесту (продолжение)."_cp;
// A text page takes this many comment lines before the next one begins.
inline constexpr int kCommentLinesPerPage = 51;

// Whether the printer can take a report now.
bool IsPrinterReady();

// The title of a printed report: the program, the test and the respondent's name (a
// zero-terminated field of a blank).
std::string ReportTitle(std::string_view test, const char* name);

// Asks whether to write the report (to a file or the printer, as the settings say), opens
// the file `fileName` or the printer (the job titled `title`), puts up the printing notice
// and writes the report's first line end. Nothing when the answer is no or the output cannot
// be opened (the user has been told why, with the printer's own reason where it gave one).
std::optional<ReportOutput> OpenReportOutput(std::string_view fileName, std::string_view title);
// The closing form feed; the stream is closed and the notice taken down. A report that did
// not reach its file or the printer is told to the user; a report file not written whole
// leaves the previous one as it was.
void CloseReportOutput(ReportOutput output);

// A line by a printf format (CP866 format and texts: one byte, one character).
template <typename... Args>
std::string FormatLine(std::string_view format, Args... args) {
  char line[256];
  std::snprintf(line, sizeof line, format.data(), args...);
  return line;
}

// What every report begins with: the printer's set-up when it goes to the printer, and a
// line end. OpenReportOutput writes it; a report written to a file of the caller's starts
// with it and ends with WriteFormFeed, as CloseReportOutput ends one.
void BeginReport(ReportOutput& out);

// The text and a line end.
void WriteLine(ReportOutput& out, std::string_view text = {});
void WriteFormFeed(ReportOutput& out);

// The top of a page: its number, an empty line, the name, the dates, an empty line
// (zero-terminated fields of a blank).
void WritePageHeader(ReportOutput& out, int page, const char* fullName, const char* birthDate,
                     const char* fillDate);

// Writes the lines and empties the list. After every kCommentLinesPerPage lines of a page a
// new page begins: a form feed, an empty line, `writeHeader` with the new page number, the
// continuation title and an empty line. `page` is the current page number and moves on.
void WriteCommentPages(ReportOutput& out, CommentLines& lines, int& page,
                       const std::function<void(ReportOutput&, int)>& writeHeader);

}  // namespace zor
