/*
 * Builds the class summary of a folder and writes it twice, as a workbook and as a PDF. RunSummary
 * settles who is in it, makes the output folder, gathers the tests and has BuildSummary make one
 * Summary, from which both files are drawn. The PDF's pages are copied out of that Summary before
 * its thread starts, so the two writers share no changing state. Failures are told where they
 * occur and come back as false or, from the PDF's thread, as empty bytes.
 */
#include "psyexport/summary_run.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <future>
#include <set>
#include <string>
#include <system_error>

#include "core/records/respondents.h"
#include "core/reports/pdf_names.h"
#include "core/sittings/kmt_results.h"
#include "pdf/summary_pdf.h"
#include "platform/base/cp866.h"
#include "psyexport/filters.h"
#include "psyexport/folder_tests.h"
#include "psyexport/messages.h"
#include "psyexport/output_file.h"
#include "psyexport/pdf_files.h"
#include "psyexport/summary_kmt.h"
#include "psyexport/summary_sheets.h"
#include "psyexport/summary_xlsx.h"

namespace psyexport {

namespace {

// The name and birth date take this share of the PDF table's width, the figures the rest.
constexpr double kNameShare = 0.28;
constexpr double kBirthShare = 0.11;

// The register's entries the filter's groups and respondents keep, compared as the register
// compares names.
bool ReadMembers(const std::string& folder, const RowFilter& people, const std::string& chosen,
                 Members& members) {
  const std::string path = folder + "/" + core::kRegisterFileName;
  const core::Register reg = core::ReadRegister(path, nullptr);
  if (reg.result != core::RegisterRead::kRead) {
    Tell((reg.result == core::RegisterRead::kMissing ? "нет реестра " : "не прочитать реестр ") +
         path + "; сводка по группе не составлена");
    return false;
  }
  // From here on only the listed keys count, even if the list turns out empty; that case is
  // refused below.
  members.everyone = false;
  for (const core::Respondent& r : reg.respondents) {
    if (!KeepsPerson(people, r.id, r.group)) continue;
    const std::string name = pc::ToUtf8(r.surname + " " + r.name + " " + r.patronymic);
    members.keys.push_back(PersonKey(name, r.birth));
    // A birth date 20090514 is cut to 2009, to match blanks that keep the year alone.
    members.yearKeys.push_back(PersonKey(name, r.birth.substr(0, 4)));
  }
  // Members promises sorted keys. The two lists are sorted apart, so the same index in both need
  // not mean the same person.
  std::sort(members.keys.begin(), members.keys.end());
  std::sort(members.yearKeys.begin(), members.yearKeys.end());
  if (members.keys.empty()) {
    Tell("в реестре " + path + " нет " + chosen + "; сводка не составлена");
    return false;
  }
  return true;
}

std::string CellText(const SummaryCell& cell) {
  if (cell.type == CellType::kText) return cell.text;
  if (cell.type == CellType::kEmpty) return {};
  // A whole number as it is, a tenth with its point.
  const long tenths = std::lround(cell.number * 10);
  // Wholeness is judged after rounding to tenths: 4.96 gives 50 and prints as 5, -0.04 gives 0 and
  // prints as 0 without a sign, and -1.23 gives -12 and prints as -1.2.
  if (tenths % 10 == 0) return std::to_string(tenths / 10);
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(tenths) / 10);
  return text;
}

pdf::SummaryPages PagesOf(const Summary& summary, const PdfRun& settings, std::string group,
                          std::string date) {
  pdf::SummaryPages pages{settings.organisation,
                          settings.psychologist,
                          std::move(group),
                          std::move(date),
                          0,
                          summary.yampolskyCount,
                          {},
                          {},
                          {},
                          {}};
  // The mean is kept unrounded in the Summary and rounded to whole tenths only here: 12.6 tenths
  // becomes 13, which is a Z of 1.3.
  for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
    pages.meanProfile.zTenths[s] = static_cast<int>(std::lround(summary.meanZTenths[s]));
  }
  const SummarySheet& overview = summary.sheets.front();
  pages.respondents = static_cast<int>(overview.rows.size());
  // Holds the overview's column numbers, not places in the PDF, so headings, widths and cells are
  // all picked by the same list and stay in step.
  std::vector<std::size_t> shown;
  for (std::size_t c = 0; c < overview.pdfHeadings.size(); ++c) {
    if (!overview.pdfHeadings[c].empty()) shown.push_back(c);
  }
  // The columns after the first two share what name and birth date leave: with six shown, 0.61 / 4
  // = 0.1525 each. The shares add up to 1 only when columns 0 and 1 are both shown. The test for
  // more than two keeps the unsigned subtraction from wrapping and the division from meeting zero.
  const double figure =
      shown.size() > 2 ? (1 - kNameShare - kBirthShare) / static_cast<double>(shown.size() - 2) : 0;
  for (std::size_t c : shown) {
    pages.columns.push_back(overview.pdfHeadings[c]);
    pages.widths.push_back(c == 0 ? kNameShare : c == 1 ? kBirthShare : figure);
  }
  for (const std::vector<SummaryCell>& row : overview.rows) {
    std::vector<std::string>& cells = pages.rows.emplace_back();
    // Every row needs a cell for each heading, an empty one included, because it is indexed by the
    // heading's number.
    for (std::size_t c : shown) cells.push_back(CellText(row[c]));
  }
  return pages;
}

// The workbook is written by its library to the temporary file's name, which the commit then
// gives the file's own.
bool WriteXlsx(const Summary& summary, const std::string& path) {
  OutputFile file;
  std::string error;  // the workbook's own reason, or errno's
  bool ok = CreateOutput(file, path);
  if (ok) ok = WriteSummaryXlsx(summary, file.temporary, error);
  if (ok) ok = CommitOutput(file);
  // An empty `error` means that creating or committing the file failed, and errno then holds the
  // reason; a step after a failed one is not run, so it cannot overwrite it.
  if (!ok) Tell("не записать " + path + ": " + (error.empty() ? std::strerror(errno) : error));
  return ok;
}

// The PDF's bytes, empty when Cairo could not make them.
std::string PdfBytes(const pdf::SummaryPages& pages) {
  std::string bytes;
  // Whatever was made before a failure is dropped, because WritePdf takes any bytes at all for a
  // finished PDF.
  if (!pdf::MakeSummaryPdf(pages, bytes)) bytes.clear();
  return bytes;
}

bool WritePdf(const std::string& bytes, const std::string& path) {
  OutputFile file;
  std::string error;
  // Checked before the file is created, so a failed drawing does not touch the output.
  if (bytes.empty()) {
    error = "Cairo не составил PDF";
  } else if (!CreateOutput(file, path) || !WriteOutput(file, bytes) || !CommitOutput(file)) {
    error = std::strerror(errno);
  }
  if (!error.empty()) Tell("не записать " + path + ": " + error);
  return error.empty();
}

}  // namespace

int RunSummary(const ExportOptions& options) {
  const std::string& folder = options.folder;
  if (!std::filesystem::is_directory(folder)) {
    Tell("нет папки " + folder + "; сводка не составлена");
    return 1;
  }
  // The groups and respondents choose the register's people, the rest of the filter blanks.
  RowFilter people = options.filter;
  // The single group joins the filter only when the filter names no groups of its own.
  if (people.groups.empty() && !options.group.empty()) AddGroup(people, options.group);
  RowFilter blanks = options.filter;
  blanks.groups.clear();
  blanks.respondents.clear();
  const std::string chosen = !options.group.empty() ? "группы «" + options.group + "»"
                             : FiltersPeople(people) ? std::string("таких респондентов")
                                                     : std::string();
  Members members;
  // The register is read before the output folder is made, so an unknown group leaves no empty
  // folder behind.
  if (FiltersPeople(people) && !ReadMembers(folder, people, chosen, members)) return 1;
  const std::string dir = options.out + "/summary";
  std::error_code fault;
  std::filesystem::create_directories(dir, fault);
  // The folder itself is tested, not the result of the call: create_directories also returns false
  // when the folder is already there. ENOTDIR stands in when no error was reported and yet the
  // path is no folder.
  if (!std::filesystem::is_directory(dir)) {
    Tell("не создать папку " + dir + ": " + std::strerror(fault ? fault.value() : ENOTDIR) +
         "; сводка не составлена");
    return 1;
  }
  std::vector<TestExport> tests = FolderTests(folder, options.vt3Dir);
  tests.push_back(KmtSummaryExport(folder + "/" + kmt::kResultsFileName));
  // Tables the filter excludes go before the build, so they cannot set `skipped` and turn the exit
  // code to 1.
  std::erase_if(tests, [&](const TestExport& t) { return !KeepsTable(blanks, t.table.name); });
  const Summary summary = BuildSummary(tests, members, blanks);
  const std::string today = core::TodayAsDbfDate();
  // 20250314 becomes 2025-03-14.
  const std::string date = today.substr(0, 4) + "-" + today.substr(4, 2) + "-" + today.substr(6, 2);
  const std::string stem = dir + "/" +
                           (!options.group.empty()  ? core::WordsPart(options.group)
                            : FiltersPeople(people) ? std::string("выбранные")
                                                    : std::string("все")) +
                           "-" + date;
  const std::string group = !options.group.empty() ? options.group
                            : FiltersPeople(people) ? std::string("выбранные респонденты")
                                                    : std::string("все респонденты");
  // The PDF is drawn while the workbook is written, each by its own library.
  std::future<std::string> pdfBytes = std::async(
      std::launch::async, PdfBytes, PagesOf(summary, ReadPdfSettings(folder), group, date));
  // PagesOf and ReadPdfSettings have already run on this thread, as arguments of std::async; only
  // the drawing runs beside the workbook, on its own copy of the pages.
  const bool xlsx = WriteXlsx(summary, stem + ".xlsx");
  // Reached even when the workbook failed, so one bad file does not cost the other. get() waits
  // for the drawing to end.
  const bool pdf = WritePdf(pdfBytes.get(), stem + ".pdf");
  return xlsx && pdf && !summary.skipped ? 0 : 1;
}

}  // namespace psyexport
