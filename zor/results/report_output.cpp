#include "zor/results/report_output.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/machine/platform.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"

namespace zor {

namespace {

constexpr int kAskRow = 10;
constexpr int kNoticeRow = 13;
constexpr std::string_view kFileFailed = "Вывод в файл невозможен! Извините."_cp;
constexpr std::string_view kPrinterFailed = "Вывод на принтер невозможен! Извините."_cp;
// Reset, then a left margin of five columns.
constexpr std::string_view kPrinterSetUp = "\x1b@\x1bl\x05";

void Write(ReportOutput& out, std::string_view bytes) {
  if (bytes.empty()) {
    return;
  }
  std::fwrite(bytes.data(), 1, bytes.size(), out.stream);
}

std::optional<ReportOutput> OpenStream(std::string_view fileName, std::string_view title) {
  // Only 0 is the printer: any other byte of a damaged settings file is the file, the default,
  // as the settings dialog shows it.
  if (settings.outputDevice != 0) {
    if (AskKey(kAskRow, "Будете выводить текст в файл (+/-) ?"_cp, "+-", '+') == '-') {
      return std::nullopt;
    }
    core::FileReplacement file;
    if (!core::BeginReplacement(std::string(fileName), file)) {
      ShowMessage(kAskRow, kFileFailed);
      return std::nullopt;
    }
    std::FILE* stream = file.file;
    return ReportOutput{stream, false, {}, std::move(file)};
  }
  if (AskKey(kAskRow, "Будете выводить на печать (+/-) ?"_cp, "+-", '+') == '-') {
    return std::nullopt;
  }
  if (!IsPrinterReady() && AskKey(kAskRow, "Принтер не готов !!! Продолжим (+/-) ?"_cp, "+-", '-',
                                  pc::PrinterTrouble()) == '-') {
    return std::nullopt;
  }
  std::FILE* printer = pc::OpenPrinter(title);
  if (printer == nullptr) {
    ShowMessage(kAskRow, kPrinterFailed);
    return std::nullopt;
  }
  return ReportOutput{printer, true, {}, {}};
}

}  // namespace

bool IsPrinterReady() {
  return pc::PrinterReady();
}

std::string ReportTitle(std::string_view test, const char* name) {
  std::string_view shown = name;
  shown.remove_prefix(std::min(shown.find_first_not_of(' '), shown.size()));
  shown = shown.substr(0, shown.find_last_not_of(' ') + 1);
  return "zor: " + std::string(test) + ": " + std::string(shown);
}

std::optional<ReportOutput> OpenReportOutput(std::string_view fileName, std::string_view title) {
  std::optional<ReportOutput> out = OpenStream(fileName, title);
  if (!out) {
    return out;
  }
  out->notice = OpenWaitBox(kNoticeRow, "Печатается текст! Не трогайте клавиатуру !"_cp);
  BeginReport(*out);
  return out;
}

void BeginReport(ReportOutput& out) {
  if (out.toPrinter) {
    Write(out, kPrinterSetUp);
  }
  WriteLine(out);
}

void CloseReportOutput(ReportOutput output) {
  WriteFormFeed(output);
  bool delivered = false;
  if (output.toPrinter) {
    delivered = pc::ClosePrinter(output.stream);
  } else {
    delivered = core::FinishReplacement(output.file);
  }
  CloseWaitBox(kNoticeRow, std::move(output.notice));
  // Write errors do not stop a report, but a report that did not arrive is not kept quiet.
  if (!delivered && output.toPrinter) {
    ShowMessage(kAskRow, kPrinterFailed, pc::PrinterTrouble());
  } else if (!delivered) {
    ShowMessage(kAskRow, kFileFailed);
  }
}

// The report's own texts hold no control codes: any in a line came from a data field (a
// stored name) and would act on a terminal or printer, so they go as blanks.
void WriteLine(ReportOutput& out, std::string_view text) {
  Write(out, pc::BlankControlCodes(text));
  Write(out, "\r\n");
}

void WriteFormFeed(ReportOutput& out) {
  Write(out, "\f");
}

void WritePageHeader(ReportOutput& out, int page, const char* fullName, const char* birthDate,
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

void WriteCommentPages(ReportOutput& out, CommentLines& lines, int& page,
                       const std::function<void(ReportOutput&, int)>& writeHeader) {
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
