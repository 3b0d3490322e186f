// Figures of the blank databases at 100,000 and 1,000,000 blanks: building the blank list and
// packing with one record flagged, next to `cat`, `dbview -b` and `cp` + `sync` on the same
// file; the peak memory of the list; the list browser's keys on ten and on a million lines.
//   dbf_bench [FOLDER]   (a scratch folder in /tmp when none is given)
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/support/yampolsky_database.h"
#include "platform/headless.h"
#include "zor/settings/settings.h"
#include "zor/storage/blank_fields.h"
#include "zor/storage/blank_list.h"
#include "zor/storage/blank_records.h"
#include "zor/storage/dbf_table.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/screen.h"

namespace {

namespace fs = std::filesystem;

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Best(int runs, const std::function<void()>& work) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    best = std::min(best, Seconds(work));
  }
  return best;
}

double Shell(int runs, const std::string& command) {
  return Best(runs, [&] {
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", command.c_str());
      std::exit(1);
    }
  });
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

long PeakKb() {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("VmHWM:", 0) == 0) {
      return std::strtol(line.c_str() + 6, nullptr, 10);
    }
  }
  return -1;
}

void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

char Agreed(std::uint32_t /*blank*/, std::size_t /*question*/) {
  return '+';
}

void Open(const std::string& path, zor::DbfTable& table) {
  if (zor::DbfOpen(path, zor::yampolsky_record::kSize, table) != zor::DbfOpenResult::kOk) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
}

// Microseconds per key of the browser over a list of n lines.
double BrowseKeyMicros(std::uint32_t n) {
  std::vector<std::string_view> lines(n, "a blank of the list");
  std::vector<std::uint8_t> marks(n, 0);
  constexpr int kRounds = 200;
  headless::Script script;
  script.Gap(1);
  for (int i = 0; i < kRounds; ++i) {
    script.Keys({pc::key::kEnd, pc::key::kHome, pc::key::kPgDn, pc::key::kPgDn, pc::key::kEnd});
  }
  script.Key(pc::key::kEsc);
  headless::Install(script);
  zor::ApplyColourScheme('c');
  std::uint32_t first = 0, cursor = 0;
  double s = Seconds([&] {
    zor::BrowseList({.top = 11,
                     .left = 16,
                     .bottom = 22,
                     .right = 78,
                     .title = "T",
                     .heading = {},
                     .filler = {},
                     .lines = lines,
                     .marks = marks,
                     .firstMarkable = -1,
                     .showCount = true},
                    first, cursor);
  });
  return s * 1e6 / (kRounds * 5 + 1);
}

}  // namespace

int main(int argc, char** argv) {
  const bool scratch = argc < 2;
  const fs::path folder =
      scratch ? fs::temp_directory_path() / ("dbf.bench." + std::to_string(getpid()))
              : fs::path(argv[1]);
  fs::create_directories(folder);
  headless::Install(headless::Script());  // the clock of the records and the wait window
  zor::SetDefaultSettings();
  const bool dbview = Have("dbview");
  constexpr int kRuns = 3;

  for (std::uint32_t n : {100000u, 1000000u}) {
    const std::string path = (folder / "tyatest.dbf").string();
    benchdb::MakeYampolskyDatabase(path, n, Agreed);
    const double mb = static_cast<double>(fs::file_size(path)) / 1e6;
    std::printf("\n%u blanks, %.1f MB (best of %d runs, file in the page cache)\n", n, mb, kRuns);

    const double cat = Shell(kRuns, "cat '" + path + "' > /dev/null");
    std::printf("  cat                     %8.3f s\n", cat);
    if (dbview) {
      std::printf("  dbview -b               %8.3f s\n",
                  Shell(1, "dbview -b '" + path + "' > /dev/null"));
    } else {
      std::printf("  dbview -b               (dbview is not installed)\n");
    }

    headless::Install(headless::Script());
    zor::ApplyColourScheme('c');
    double list = 1e9;
    long peakKb = 0;
    for (int r = 0; r < kRuns; ++r) {
      zor::DbfTable table;
      Open(path, table);
      zor::BlankList blanks;
      ResetPeak();
      list = std::min(list, Seconds([&] {
                        if (zor::LoadBlankList(table, blanks) != n) {
                          std::fprintf(stderr, "short list\n");
                          std::exit(1);
                        }
                      }));
      peakKb = std::max(peakKb, PeakKb());
      zor::DbfClose(table);
    }
    std::printf("  blank list              %8.3f s  = %.2f x cat (bar 3)\n", list, list / cat);
    std::printf("  peak memory with list   %8.1f MB (bar 150)\n",
                static_cast<double>(peakKb) / 1024);

    const std::string copy = (folder / "copy.dbf").string();
    std::string copying = "cp '" + path + "' '";
    copying.append(copy).append("' && sync '").append(copy).append("'");
    const double cp = Shell(kRuns, copying);
    fs::remove(copy);
    std::printf("  cp + sync               %8.3f s\n", cp);
    double pack = 1e9;
    for (int r = 0; r < kRuns; ++r) {
      zor::DbfTable table;
      Open(path, table);
      zor::DbfMarkDeleted(table, table.header.recordCount / 2);
      pack = std::min(pack, Seconds([&] {
                        if (zor::DbfPack(table, path) != 0) {
                          std::fprintf(stderr, "pack failed\n");
                          std::exit(1);
                        }
                      }));
      zor::DbfClose(table);
    }
    std::printf("  pack, one flagged       %8.3f s  = %.2f x cp + sync (bar 3)\n", pack, pack / cp);
    fs::remove(folder / "tyatest.bak");
  }

  std::printf("\nlist browser, End/Home/PgDn:\n");
  for (std::uint32_t n : {10u, 1000000u}) {
    std::printf("  %7u lines            %8.2f us per key\n", n, BrowseKeyMicros(n));
  }
  if (scratch) {
    fs::remove_all(folder);
  }
  return 0;
}
