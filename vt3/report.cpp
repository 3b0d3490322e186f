/*
 * Writes the report on a test run to the printer or a file. PrintResults asks for a name, sends
 * the report to the printer or to the named file, and then adds it to vt3.dat in the data folder.
 * WriteReport produces the same layout for both through a TextOutput with its file set. An output
 * that cannot be opened or closed ends the program, so vt3.dat is reached only after the first
 * output was closed without an error.
 */
#include "vt3/report.h"

#include <cerrno>
#include <cstdio>
#include <string_view>

#include "platform/console.h"
#include "platform/cp866.h"
#include "platform/platform.h"
#include "vt3/io_error.h"
#include "vt3/pointer.h"
#include "vt3/popup_window.h"
#include "vt3/results_map.h"

namespace vt3 {

namespace {

// Padded to 10 characters, and the weekdays to 15, so the date line keeps its columns.
constexpr std::string_view kMonths[] = {
    " января   "_cp, " февраля  "_cp, " марта    "_cp, " апреля   "_cp,
    " мая      "_cp, " июня     "_cp, " июля     "_cp, " августа  "_cp,
    " сентября "_cp, " октября  "_cp, " ноября   "_cp, " декабря  "_cp,
};
// Sunday is index 0, so the weekday used to pick a name must count from Sunday.
constexpr std::string_view kWeekdays[] = {
    "   Воскресенье "_cp, "   Понедельник "_cp, "   Вторник     "_cp, "   Среда       "_cp,
    "   Четверг     "_cp, "   Пятница     "_cp, "   Суббота     "_cp,
};

constexpr std::string_view kPrinterName = "PRN";

// The printer is named by an empty answer or by its device name.
bool NamesPrinter(const std::string& name) {
  if (name.empty()) return true;
  if (name.size() != kPrinterName.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != kPrinterName[i]) return false;
  }
  return true;
}

constexpr int kDeviceFault = ENXIO;

void ReportToPrinter(const TestRun& run) {
  if (!pc::PrinterReady()) FailIo(kDeviceFault, IoOperation::kCreate, kPrinterName);
  TextOutput out{pc::OpenPrinter(), std::string(kPrinterName)};
  if (out.file == nullptr) FailIo(kDeviceFault, IoOperation::kCreate, kPrinterName);
  WriteReport(out, run);
  if (!pc::ClosePrinter(out.file)) FailIo(kDeviceFault, IoOperation::kWrite, kPrinterName);
}

void ReportToFile(const std::string& name, const char* mode, const TestRun& run) {
  TextOutput out{std::fopen(name.c_str(), mode), name};
  if (out.file == nullptr) FailIo(errno, IoOperation::kCreate, name);
  WriteReport(out, run);
  // Buffered text may reach the disk only at the close, so a full disk can show up here for the
  // first time.
  if (std::fclose(out.file) != 0) FailIo(errno, IoOperation::kWrite, name);
}

}  // namespace

std::string FormatDateTime() {
  const pc::DateTime now = pc::Now();
  char day[8], year[8], time[16];
  std::snprintf(day, sizeof day, "%2d", now.day);
  std::snprintf(year, sizeof year, "%4d", now.year);
  // Blanks, not zeros, fill the places: five past nine gives " 9: 5: 0".
  std::snprintf(time, sizeof time, "%2d:%2d:%2d", now.hour, now.minute, now.second);
  std::string text = day;
  text += kMonths[now.month - 1];
  text += year;
  text += " г. "_cp;
  text += kWeekdays[now.weekday];
  text += time;
  // The parts come to 43 characters with a four-digit year, so the cut at 50 leaves them whole.
  return text.substr(0, 50);
}

void WriteReport(TextOutput& out, const TestRun& run) {
  const RespondentData& r = run.respondent;
  Put(out, "    " + FormatDateTime() + std::string("  методика ТЕСТ АЙЗЕНКА "_cp));
  LineEnd(out);
  LineEnd(out);
  Put(out, "        " + r.surname + " " + r.firstName + " " + r.patronymic);
  LineEnd(out);
  Put(out, std::string("        Место работы, учебы :"_cp) + r.workplace);
  LineEnd(out);
  char year[8];
  std::snprintf(year, sizeof year, "%4d", r.birthYear + 1900);
  Put(out, std::string("        Год рождения : "_cp) + year);
  // The first ends the year line, the other three leave blank lines above the map.
  for (int i = 0; i < 4; ++i) LineEnd(out);
  DrawEysenckMap(out, run.scores, r.respondentSex);
}

std::string AskOutputFile() {
  PointerHide();
  OpenWindow(12, 19, 67, 21, " Ввод имени файла"_cp, 0x2F, 0x27, true);
  pc::con::SetAttr(0x2E);
  pc::con::ClrScr();
  pc::con::Write("  Укажите имя файла для вывода (PRN)  :  "_cp);
  std::string name = pc::con::ReadLn(255);
  CloseWindow();
  PointerShow();
  return name;
}

void PrintResults(const std::string& dataDir, const TestRun& run) {
  const std::string name = AskOutputFile();
  if (NamesPrinter(name)) {
    ReportToPrinter(run);
  } else {
    // The name is typed in the screen's code page; the file system names files in UTF-8.
    ReportToFile(pc::ToUtf8(name), "wb", run);
  }
  // Appended, so vt3.dat gathers the reports, while a file named by the user is replaced.
  ReportToFile(dataDir + "vt3.dat", "ab", run);
}

}  // namespace vt3
