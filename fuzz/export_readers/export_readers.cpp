// The databases psyexport reads, as a user may hand them over, damaged in any way: the input
// stands as each of zor's three blank databases and as Vt3.dbf, and the CSV tables are
// exported. The files read are left as they were, and every row of a table is a live record
// the file holds, each once, in the order of the file: no row is invented.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "core/records/blank_database.h"
#include "core/records/vt3_results.h"
#include "fuzz/harness_support.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"

namespace {

using fuzz::Check;

struct Database {
  std::string file;
  const char* table;  // the name of its CSV
  std::uint16_t recordLength;
};

std::vector<Database> Databases() {
  std::vector<Database> all;
  for (const auto& [test, table] :
       {std::pair{zor::TestKind::kYampolsky, "yampolsky"},
        std::pair{zor::TestKind::kLeary, "leary"}, std::pair{zor::TestKind::kLuscher, "luscher"}}) {
    const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
    all.push_back({db.fileName, table, db.layout.recordLength});
  }
  all.push_back({vt3::kResultsFileName, "vt3", vt3::kResultLayout.recordLength});
  return all;
}

// The first field of each line after the header, quoted fields and their line ends aside.
std::vector<std::string> FirstFields(std::string_view csv) {
  std::vector<std::string> firsts;
  std::string field;
  bool quoted = false, first = true, header = true;
  for (char c : csv) {
    if (c == '"') {
      quoted = !quoted;
    } else if (!quoted && c == ',') {
      first = false;
    } else if (!quoted && c == '\n') {
      if (!header) {
        firsts.push_back(field);
      }
      header = false;
      first = true;
      field.clear();
    } else if (first && !quoted && c != '\r') {
      field += c;
    }
  }
  Check(!quoted && first && field.empty(), "a table that does not end with a whole line");
  return firsts;
}

// Every row names a live record the file holds, in the order of the file, each once.
void CheckRows(std::string_view file, const Database& db, std::string_view csv) {
  const std::size_t headerLength = file.size() < 10
                                       ? 0
                                       : static_cast<std::uint8_t>(file[8]) |
                                             std::size_t{static_cast<std::uint8_t>(file[9])} << 8;
  const std::size_t held =
      file.size() < headerLength ? 0 : (file.size() - headerLength) / db.recordLength;
  std::size_t last = 0;
  for (const std::string& rec : FirstFields(csv)) {
    Check(
        !rec.empty() && rec.find_first_not_of("0123456789") == std::string::npos && rec.size() < 10,
        "a row without its record number");
    const std::size_t n = std::stoul(rec);
    Check(n > last && n <= held, "a row of no record the file holds, or of one twice");
    Check(file[headerLength + (n - 1) * db.recordLength] == ' ', "a row of a deleted record");
    last = n;
  }
}

// Runs the export with its messages, one per damaged record, kept off the fuzzer's output.
int Export() {
  const int saved = dup(STDERR_FILENO);
  const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  dup2(null, STDERR_FILENO);
  psyexport::ExportOptions options;
  options.sav = false;
  options.folder = "in";
  options.out = "out";
  const int status = psyexport::RunExport(options);
  dup2(saved, STDERR_FILENO);
  close(saved);
  close(null);
  return status;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InScratchFolder here;
  headless::Install(headless::Script());
  std::error_code ignored;
  std::filesystem::remove_all("in", ignored);
  std::filesystem::remove_all("out", ignored);
  std::filesystem::create_directory("in");
  const std::string_view file = fuzz::Bytes(data, size);
  const std::vector<Database> databases = Databases();
  for (const Database& db : databases) {
    fuzz::WriteFile(("in/" + db.file).c_str(), file);
  }
  const int status = Export();
  Check(status == 0 || status == 1, "an export status other than 0 and 1");
  for (const Database& db : databases) {
    Check(fuzz::ReadFile(("in/" + db.file).c_str()) == file, "a database changed by the export");
    const std::string csv = "out/" + std::string(db.table) + ".csv";
    if (std::filesystem::exists(csv, ignored)) {
      CheckRows(file, db, fuzz::ReadFile(csv.c_str()));
    }
  }
  return 0;
}
