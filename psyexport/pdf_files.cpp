/*
 * Reads the heading's settings, names a record's PDF and writes it. The PdfRun filled from the
 * settings file is carried through the run: its names go into the headings, and its set of taken
 * file names is handed to each naming. A PDF is built in memory before its file is created, so a
 * failed rendering leaves nothing on the disk.
 */
#include "psyexport/pdf_files.h"

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>

#include "core/reports/pdf_names.h"
#include "pdf/report_pdf.h"
#include "platform/base/cp866.h"
#include "psyexport/output_file.h"
#include "psyexport/report_files.h"

namespace psyexport {

namespace {

// Text of blanks alone comes out empty: npos + 1 wraps to 0 and the second erase removes whatever
// is left. Dropping the trailing \r lets files with CRLF line ends work.
std::string Trimmed(std::string text) {
  text.erase(0, text.find_first_not_of(" \t"));
  text.erase(text.find_last_not_of(" \t\r") + 1);
  return text;
}

// A value as UTF-8; one that is not is taken for CP866. Control characters go as blanks.
std::string SettingText(const std::string& value) {
  std::string text = g_utf8_validate(value.data(), static_cast<gssize>(value.size()), nullptr)
                         ? value
                         : pc::ToUtf8(value);
  for (char& c : text) {
    if (pc::IsControlCode(static_cast<unsigned char>(c))) c = ' ';
  }
  return text;
}

}  // namespace

PdfRun ReadPdfSettings(const std::string& folder) {
  PdfRun run;
  std::ifstream file(folder + "/psyexport.ini");
  std::string line;
  // With no file the loop does not start and the defaults stay; a repeated key takes its last
  // value.
  while (std::getline(file, line)) {
    const std::size_t equals = line.find('=');
    const std::string key = Trimmed(line.substr(0, equals));
    // Without an equals sign the key is the whole line, which is dropped here. The test for an
    // empty key must precede key[0].
    if (equals == std::string::npos || key.empty() || key[0] == '#' || key[0] == ';') continue;
    // Split at the first equals sign, so later ones belong to the value.
    const std::string value = SettingText(Trimmed(line.substr(equals + 1)));
    if (key == "organisation") {
      run.organisation = value;
    } else if (key == "psychologist") {
      run.psychologist = value;
    }
  }
  return run;
}

std::string PdfPath(const std::string& out, const TestExport& test, const char* record,
                    PdfRun& run) {
  return out + "/pdf/" +
         core::PdfFileName(test.reportName(record), test.table.name, test.pdfFacts(record).day,
                           run.taken);
}

// Reasons are appended to error, so a prefix the caller put there stays in front.
bool WritePdfFile(const TestExport& test, const char* record, ReportBanks& banks, const PdfRun& run,
                  const std::string& path, std::string& error) {
  const std::optional<std::string> report = ReportText(test, record, banks);
  if (!report) {
    error += std::strerror(errno);
    return false;
  }
  const PdfFacts facts = test.pdfFacts(record);
  const pdf::PdfHeading heading{run.organisation, run.psychologist, test.reportName(record), "",
                                facts.test,       facts.day};
  std::string bytes;
  if (!pdf::MakeReportPdf(heading, facts.chart, *report, bytes)) {
    error += "Cairo не построил PDF";
    return false;
  }
  OutputFile file;
  // The commit is reached only after a full write. On failure the message is taken from errno
  // before the destructor of file removes the temporary.
  if (!CreateOutput(file, path) ||
      std::fwrite(bytes.data(), 1, bytes.size(), file.file) != bytes.size() ||
      !CommitOutput(file)) {
    error += std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace psyexport
