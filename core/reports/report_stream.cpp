#include "core/reports/report_stream.h"

#include <algorithm>

namespace zor {

namespace {

// Reset, then a left margin of five columns.
constexpr std::string_view kPrinterSetUp = "\x1b@\x1bl\x05";

void Write(ReportStream& out, std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), out.file);
}

}  // namespace

std::string ReportTitle(std::string_view test, const char* name) {
  std::string_view shown = name;
  shown.remove_prefix(std::min(shown.find_first_not_of(' '), shown.size()));
  shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
  return "zor: " + std::string(test) + ": " + std::string(shown);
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
