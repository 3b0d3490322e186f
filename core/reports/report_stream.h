// The paged text reports as bytes: the stream a report is written to, file or printer, and
// the pieces every report's pages are made of. Lines end with CR LF and the report with a
// form feed, on the printer as in the file.
#pragma once

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "core/records/test_kind.h"
#include "core/reports/comment_lines.h"
#include "platform/base/cp866.h"

namespace zor {

struct ReportStream {
  std::FILE* file = nullptr;
  bool toPrinter = false;  // the printer gets its set-up first
};

inline constexpr std::string_view kTextPageTitle =
    "                 Текст по анализируемому тесту."_cp;
inline constexpr std::string_view kTextPageContinued =
    "        Текст по анализируемому тесту (продолжение)."_cp;
// A text page takes this many comment lines before the next one begins.
inline constexpr int kCommentLinesPerPage = 51;

// The job title of a printed report: the respondent's name and the fill-in date (zero-terminated
// fields of a blank, DD.MM.YY) around the test's name (JobTitle).
std::string ReportTitle(TestKind test, const char* name, const char* fillDate);

// A line by a printf format (CP866 format and texts: one byte, one character).
template <typename... Args>
std::string FormatLine(std::string_view format, Args... args) {
  char line[256];
  std::snprintf(line, sizeof line, format.data(), args...);
  return line;
}

// What every report begins with: the printer's set-up when it goes to the printer, and a
// line end. A report ends with WriteFormFeed.
void BeginReport(ReportStream& out);

// The text and a line end.
void WriteLine(ReportStream& out, std::string_view text = {});
void WriteFormFeed(ReportStream& out);

// The top of a page: its number, an empty line, the name, the dates, an empty line
// (zero-terminated fields of a blank).
void WritePageHeader(ReportStream& out, int page, const char* fullName, const char* birthDate,
                     const char* fillDate);

// Writes the lines and empties the list. After every kCommentLinesPerPage lines of a page a
// new page begins: a form feed, an empty line, `writeHeader` with the new page number, the
// continuation title and an empty line. `page` is the current page number and moves on.
void WriteCommentPages(ReportStream& out, CommentLines& lines, int& page,
                       const std::function<void(ReportStream&, int)>& writeHeader);

}  // namespace zor
