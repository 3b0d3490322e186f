/*
 * Renders a record's report into memory in CP866 and saves it as a UTF-8 text file.
 * WriteReportFile takes the text from ReportText, converts it whole and commits the output last;
 * its path comes from the caller, and ReportPath builds one.
 */
#include "psyexport/report_files.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "core/reports/report_stream.h"
#include "platform/base/cp866.h"
#include "psyexport/output_file.h"
#include "psyexport/text_fields.h"

namespace psyexport {

std::optional<std::string> ReportText(const TestExport& test, const char* record,
                                      ReportBanks& banks, bool expert) {
  char* bytes = nullptr;
  std::size_t size = 0;
  std::FILE* memory = open_memstream(&bytes, &size);
  if (memory == nullptr) {
    return std::nullopt;
  }
  zor::ReportStream out{memory, false};
  zor::BeginReport(out);
  test.writeReport(record, banks, expert, out);
  zor::WriteFormFeed(out);
  // The close flushes the stream and settles `bytes` and `size`, so they are read after it; the
  // buffer is then ours to free.
  std::fclose(memory);
  std::string text(bytes, size);
  std::free(bytes);
  return text;
}

std::string ReportPath(const std::string& out, const std::string& test, std::uint32_t rec,
                       const std::string& name) {
  std::string safe = SafeFileName(name);
  // A name with nothing left after cleaning adds no dash: record 12 of "leary" gives leary-12.txt.
  std::string file = test + "-" + std::to_string(rec) + (safe.empty() ? "" : "-" + safe);
  return out + "/reports/" + file + ".txt";
}

bool WriteReportFile(const TestExport& test, const char* record, ReportBanks& banks, bool expert,
                     const std::string& path, std::string& error) {
  std::optional<std::string> report = ReportText(test, record, banks, expert);
  if (!report) {
    error += std::strerror(errno);
    return false;
  }
  const std::string text = pc::ToUtf8(*report);
  OutputFile file;
  // The steps stop at the first failure, whose errno gives the reason.
  if (!CreateOutput(file, path) ||
      std::fwrite(text.data(), 1, text.size(), file.file) != text.size() || !CommitOutput(file)) {
    error += std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace psyexport
