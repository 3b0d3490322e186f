#include "core/reports/report_stream.h"

#include <array>

#include "core/text/fields.h"
#include "core/text/job_title.h"

namespace zor {

namespace {

// The tests in the titles of print jobs, in the order of TestKind.
constexpr std::array<std::string_view, 3> kJobTestNames = {"yampolsky", "leary", "luscher"};

// Reset, then a left margin of five columns.
constexpr std::string_view kPrinterSetUp = "\x1b@\x1bl\x05";

void Write(ReportStream& out, std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), out.file);
}

}  // namespace

std::string ReportTitle(TestKind test, const char* name, const char* fillDate) {
  char date[8];
  TextDateToDbf(fillDate, date);
  return JobTitle(name, kJobTestNames[static_cast<int>(test)], std::string_view(date, sizeof date));
}

void BeginReport(ReportStream& out) {
  if (out.toPrinter) {
    Write(out, kPrinterSetUp);
  }
  WriteLine(out);
}

// The report's own texts hold no control codes: any in a line came from a data field (a
// stored name) and would act on a terminal or printer, so they go as blanks.
void WriteLine(ReportStream& out, std::string_view text) {
  Write(out, pc::BlankControlCodes(text));
  Write(out, "\r\n");
}

void WriteFormFeed(ReportStream& out) {
  Write(out, "\f");
}

void WritePageHeader(ReportStream& out, int page, const char* fullName, const char* birthDate,
                     const char* fillDate) {
  WriteLine(out, FormatLine(
                     "                                                     Страница номер : %3i"_cp,
                     page));
  WriteLine(out);
  WriteLine(out, FormatLine("       Фамилия Имя Отчество : %34.34s"_cp, fullName));
  WriteLine(out, FormatLine("    День рождения : %8.8s   Дата анкетирования : %8.8s"_cp, birthDate,
                            fillDate));
  WriteLine(out);
}

void WriteCommentPages(ReportStream& out, CommentLines& lines, int& page,
                       const std::function<void(ReportStream&, int)>& writeHeader) {
  int onPage = 0;
  for (const std::string& line : lines) {
    WriteLine(out, line);
    if (++onPage == kCommentLinesPerPage) {
      WriteFormFeed(out);
      ++page;
      onPage = 0;
      WriteLine(out);
      writeHeader(out, page);
      WriteLine(out, kTextPageContinued);
      WriteLine(out);
    }
  }
  lines.clear();
}

}  // namespace zor
