// Figures of psyexport at 100,000 and 1,000,000 Yampolsky blanks: the export to CSV next to
// `cp` of a file as large as the CSV written, in one run, with the export's peak memory; the
// least and the median time of five runs, on a shared machine a single run says little.
//   export_bench [--quick] [FOLDER]   (a scratch folder in /tmp when none is given)
// --quick runs each step once on 1,000 blanks, so that a broken benchmark shows in the tests.
// Every blank has a companion row, and the export is taken again without the companion table:
// the goal is at most 1.5 times as long with it, in memory that grows by a few bytes a blank.
// On three cores, 1M blanks: 1.43 s with the rows against 1.12 s without (1.31x, 7 pairs),
// 4.3x cp of the CSV, peak 46 MB against 29 MB (some 17 bytes a blank).
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/companion_rows.h"
#include "bench/support/export_runs.h"
#include "bench/support/yampolsky_database.h"
#include "core/records/blank_fields.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;
using benchdb::Figures;
using benchdb::Measure;
using benchdb::Print;
using benchdb::PrintRatio;
using benchdb::Run;

// Answers that differ from question to question and from blank to blank.
char VariedAnswer(std::uint32_t blank, std::size_t question) {
  std::uint32_t v = (static_cast<std::uint32_t>(question) * 2654435761U) ^ (blank * 40503U);
  return "+- "[(v >> 7) % 3];
}

// Whether the first row of the CSV exported with the companion has its blank's identity: the
// rows were found, not left out.
bool FirstRowHasItsIdentity(const fs::path& csv) {
  std::FILE* in = std::fopen(csv.c_str(), "rb");
  std::string head(4096, '\0');
  head.resize(in != nullptr ? std::fread(head.data(), 1, head.size(), in) : 0);
  if (in != nullptr) {
    std::fclose(in);
  }
  const std::size_t line = head.find('\n');
  return line != std::string::npos &&
         head.find(",00000000-0000-4000-8000-000000000000,", line) < head.find('\n', line + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int folderArg = quick ? 2 : 1;
  const bool scratch = argc <= folderArg;
  const fs::path folder =
      scratch ? fs::temp_directory_path() / ("export.bench." + std::to_string(getpid()))
              : fs::path(argv[folderArg]);
  const fs::path out = folder / "out";
  fs::create_directories(out);
  const int runs = quick ? 1 : 5;
  const std::vector<std::uint32_t> sizes =
      quick ? std::vector<std::uint32_t>{1000U} : std::vector<std::uint32_t>{100000U, 1000000U};
  headless::Install(headless::Script());  // the clock by which the blanks' dates are stored
  benchdb::MakeOtherDatabases(folder);
  std::printf(
      "psyexport --format csv of Yampolsky blanks into an empty folder, and cp --reflink=never\n"
      "of a file as large as the CSV to a new name on the same file system; all files in the\n"
      "page cache; the steps taken in turn, %d times. psyexport makes its tables durable\n"
      "before it names them, cp does not: so also cp followed by a sync of the copy. Every\n"
      "blank has a row in the companion table; the export is also taken without that table.\n",
      runs);
  for (std::uint32_t n : sizes) {
    const fs::path database = folder / "tyatest.dbf";
    benchdb::MakeYampolskyDatabase(database.string(), n, VariedAnswer);
    benchdb::MakeCompanions(database.string(), n);
    Measure({"/bin/sync"});  // the new database on the disk before anything is timed
    const fs::path csv = out / "yampolsky.csv";
    const fs::path copy = folder / "copy.csv";
    const fs::path companion = core::CompanionBlanksPath(database.string());
    const fs::path aside = folder / "aside.dbf";
    Figures exported, bare, copied, durable;
    for (int r = 0; r < runs; ++r) {
      const std::vector<std::string> args = {PSYEXPORT,       "--format",     "csv",
                                             "--out",         out.string(),   "--vt3-dir",
                                             folder.string(), folder.string()};
      fs::rename(companion, aside);
      fs::remove(csv);  // a table replaced would also cost the removal of the old one
      bare.Add(Measure(args));
      fs::rename(aside, companion);
      fs::remove(csv);
      exported.Add(Measure(args));
      fs::remove(copy);
      const Run cp = Measure({"/bin/cp", "--reflink=never", csv.string(), copy.string()});
      copied.Add(cp);
      const Run sync = Measure({"/bin/sync", copy.string()});
      durable.Add({cp.seconds + sync.seconds, 0});
      fs::remove(copy);
    }
    if (!FirstRowHasItsIdentity(csv)) {
      std::fprintf(stderr, "the first blank has no identity in %s\n", csv.c_str());
      return 1;
    }
    std::printf("\n%u blanks, database %.1f MB, companion %.1f MB, CSV %.1f MB\n", n,
                static_cast<double>(fs::file_size(database)) / 1e6,
                static_cast<double>(fs::file_size(companion)) / 1e6,
                static_cast<double>(fs::file_size(csv)) / 1e6);
    Print("psyexport", exported);
    Print("psyexport, no companion", bare);
    Print("cp", copied);
    Print("cp, then sync of the copy", durable);
    PrintRatio("psyexport / cp (goal at 1M: 5)", exported, copied);
    PrintRatio("psyexport / durable cp", exported, durable);
    PrintRatio("with / without companion", exported, bare);
    std::printf("  %-30s %7.1f MB\n", "psyexport peak memory",
                static_cast<double>(exported.peakKb) / 1024);
    std::printf("  %-30s %7.1f MB\n", "the same, no companion",
                static_cast<double>(bare.peakKb) / 1024);
  }
  if (scratch) {
    fs::remove_all(folder);
  }
  return 0;
}
