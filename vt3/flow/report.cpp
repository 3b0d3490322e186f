#include "vt3/flow/report.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <optional>
#include <string_view>

#include "core/files/file_modes.h"
#include "core/files/file_replace.h"
#include "core/records/respondents.h"
#include "core/text/job_title.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/flow/result_audit.h"
#include "vt3/flow/results_map.h"
#include "vt3/windows/io_error.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr std::string_view kMonths[] = {
    " января   "_cp, " февраля  "_cp, " марта    "_cp, " апреля   "_cp,
    " мая      "_cp, " июня     "_cp, " июля     "_cp, " августа  "_cp,
    " сентября "_cp, " октября  "_cp, " ноября   "_cp, " декабря  "_cp,
};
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

struct ReportFailure {
  int err;
  IoOperation op;
};

// The job's title: the respondent, the test and the day of the report.
std::string JobTitle(const RespondentData& r) {
  return zor::JobTitle(r.surname + " " + r.firstName + " " + r.patronymic, "eysenck",
                       core::TodayAsDbfDate());
}

std::optional<ReportFailure> TryReportToPrinter(const TestRun& run) {
  if (!pc::PrinterReady()) return ReportFailure{kDeviceFault, IoOperation::kCreate};
  int failure = 0;
  TextOutput out{pc::OpenPrinter(JobTitle(run.respondent)), std::string(kPrinterName), &failure};
  if (out.file == nullptr) return ReportFailure{kDeviceFault, IoOperation::kCreate};
  WriteReport(out, run);
  if (!pc::ClosePrinter(out.file) || failure != 0) {
    return ReportFailure{kDeviceFault, IoOperation::kWrite};
  }
  return std::nullopt;
}

// The report file is written whole or not at all: a failure keeps the previous one.
std::optional<ReportFailure> TryReportToFile(const std::string& name, const TestRun& run) {
  core::FileReplacement file;
  if (!core::BeginReplacement(name, core::FileContent::kPersonal, file))
    return ReportFailure{errno, IoOperation::kCreate};
  int failure = 0;
  TextOutput out{file.file, name, &failure};
  WriteReport(out, run);
  if (failure != 0) {
    core::AbandonReplacement(file);
    return ReportFailure{failure, IoOperation::kWrite};
  }
  if (!core::FinishReplacement(file)) return ReportFailure{errno, IoOperation::kWrite};
  return std::nullopt;
}

// A report that cannot be appended whole to the archive is cut off again. An archive that is
// a link is refused: it may lead to another user's file, and a copy of it would show that file
// to everyone who reads the folder.
std::optional<ReportFailure> TryAppendToArchive(const std::string& name, const TestRun& run) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                        core::NewFileMode(name, core::FileContent::kPersonal));
  if (fd < 0) return ReportFailure{errno, IoOperation::kCreate};
  const off_t start = ::lseek(fd, 0, SEEK_END);
  // The cut goes through a descriptor of its own, after the close has written all it holds.
  const int cut = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  int failure = 0;
  TextOutput out{cut < 0 ? nullptr : ::fdopen(fd, "ab"), name, &failure};
  if (out.file == nullptr) {
    const int err = errno;
    ::close(fd);
    if (cut >= 0) ::close(cut);
    return ReportFailure{err, IoOperation::kCreate};
  }
  WriteReport(out, run);
  if (std::fclose(out.file) != 0 && failure == 0) failure = errno;
  if (failure != 0) ::ftruncate(cut, start);
  ::close(cut);
  if (failure != 0) return ReportFailure{failure, IoOperation::kWrite};
  return std::nullopt;
}

// The name typed by the operator (CP866), empty for the printer; after a failed report Esc
// gives up instead.
std::optional<std::string> AskFileName(bool escGivesUp) {
  PointerHide();
  OpenWindow(12, 19, 67, 21, " Ввод имени файла"_cp, 0x2F, 0x27, true);
  pc::con::SetAttr(0x2E);
  pc::con::ClrScr();
  pc::con::Write("  Укажите имя файла для вывода (PRN)  :  "_cp);
  std::optional<std::string> name = escGivesUp ? pc::con::ReadLnOrEsc(255) : pc::con::ReadLn(255);
  CloseWindow();
  PointerShow();
  return name;
}

}  // namespace

std::string FormatDateTime() {
  const pc::DateTime now = pc::Now();
  char day[8], year[8], time[16];
  std::snprintf(day, sizeof day, "%2d", now.day);
  std::snprintf(year, sizeof year, "%4d", now.year);
  std::snprintf(time, sizeof time, "%2d:%2d:%2d", now.hour, now.minute, now.second);
  std::string text = day;
  text += kMonths[now.month - 1];
  text += year;
  text += " г. "_cp;
  text += kWeekdays[now.weekday];
  text += time;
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
  for (int i = 0; i < 4; ++i) LineEnd(out);
  DrawEysenckMap(out, run.scores, r.respondentSex);
}

std::string AskOutputFile() {
  return *AskFileName(false);
}

bool PrintResults(const std::string& dataDir, const TestRun& run) {
  std::string name = AskOutputFile();
  for (;;) {
    const bool printer = NamesPrinter(name);
    // The name is typed in the screen's code page; the file system names files in UTF-8.
    const std::string path = printer ? std::string(kPrinterName) : pc::ToUtf8(name);
    const std::optional<ReportFailure> failure =
        printer ? TryReportToPrinter(run) : TryReportToFile(path, run);
    if (!failure) {
      AuditResult(dataDir, core::AuditEvent::kBlankPrinted, run.id);
      break;
    }
    // A mistyped folder or a printer that is not ready: the result is already stored, so
    // the operator may name another file or give up, and the session goes on.
    ShowIoError(failure->err, failure->op, path, printer ? pc::PrinterTrouble() : std::string());
    std::optional<std::string> again = AskFileName(true);
    if (!again) return false;
    name = *again;
  }
  const std::string archive = dataDir + "vt3.dat";
  if (std::optional<ReportFailure> failure = TryAppendToArchive(archive, run)) {
    FailIo(failure->err, failure->op, archive);
  }
  AuditResult(dataDir, core::AuditEvent::kBlankPrinted, run.id);
  return true;
}

}  // namespace vt3
