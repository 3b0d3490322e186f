/*
 * Opens and closes the output of a report, either a replacement file or the printer.
 * OpenReportOutput asks the user, opens the stream and puts up the notice; the caller writes to
 * `report` and then hands the whole ReportOutput to CloseReportOutput. An empty result means there
 * is nothing to write or close.
 */
#include "zor/results/report_output.h"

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

std::optional<ReportOutput> OpenStream(std::string_view fileName, std::string_view title) {
  // Only 0 is the printer: any other byte of a damaged settings file is the file, the default,
  // as the settings dialog shows it.
  if (settings.outputDevice != 0) {
    if (AskKey(kAskRow, "Будете выводить текст в файл (+/-) ?"_cp, "+-", '+') == '-') {
      return std::nullopt;
    }
    core::FileReplacement file;
    if (!core::BeginReplacement(std::string(fileName), core::FileContent::kPersonal, file)) {
      ShowMessage(kAskRow, kFileFailed);
      return std::nullopt;
    }
    // The report writes through the replacement's own stream, so the pointer is copied out before
    // `file` is moved into the result.
    std::FILE* stream = file.file;
    return ReportOutput{{stream, false}, {}, std::move(file)};
  }
  if (AskKey(kAskRow, "Будете выводить на печать (+/-) ?"_cp, "+-", '+') == '-') {
    return std::nullopt;
  }
  // The second question comes up only when the printer is not ready; any answer but '-' goes on to
  // try opening it.
  if (!IsPrinterReady() && AskKey(kAskRow, "Принтер не готов !!! Продолжим (+/-) ?"_cp, "+-", '-',
                                  pc::PrinterTrouble()) == '-') {
    return std::nullopt;
  }
  std::FILE* printer = pc::OpenPrinter(title);
  if (printer == nullptr) {
    ShowMessage(kAskRow, kPrinterFailed);
    return std::nullopt;
  }
  return ReportOutput{{printer, true}, {}, {}};
}

}  // namespace

bool IsPrinterReady() {
  return pc::PrinterReady();
}

std::optional<ReportOutput> OpenReportOutput(std::string_view fileName, std::string_view title) {
  std::optional<ReportOutput> out = OpenStream(fileName, title);
  if (!out) {
    return out;
  }
  // Put up only after the questions and a successful open, so a refusal or an error leaves no
  // notice behind.
  out->notice = OpenWaitBox(kNoticeRow, "Печатается текст! Не трогайте клавиатуру !"_cp);
  BeginReport(out->report);
  return out;
}

void CloseReportOutput(ReportOutput output) {
  // The form feed belongs to the report and has to be written before either branch closes the
  // stream.
  WriteFormFeed(output.report);
  bool delivered = false;
  if (output.report.toPrinter) {
    // Success is known only here, since closing the printer or finishing the replacement is what
    // reports whether the output arrived.
    delivered = pc::ClosePrinter(output.report.file);
  } else {
    delivered = core::FinishReplacement(output.file);
  }
  // The notice comes down whether or not the output arrived, and before any failure message goes
  // up.
  CloseWaitBox(kNoticeRow, std::move(output.notice));
  // Write errors do not stop a report, but a report that did not arrive is not kept quiet.
  if (!delivered && output.report.toPrinter) {
    ShowMessage(kAskRow, kPrinterFailed, pc::PrinterTrouble());
  } else if (!delivered) {
    ShowMessage(kAskRow, kFileFailed);
  }
}

}  // namespace zor
