// Figures of the blank databases. Opening the blank list (the file opened, the list opened,
// its first page drawn) at 10, 100,000, 1,000,000 and 4,000,000 blanks, next to `cat` and
// `dbview -b` of the same file, with the peak memory; packing with one record flagged next to
// `cp` + `sync` at 1,000,000; the list browser's keys on ten and on a million lines.
//   dbf_bench [--quick] [FOLDER]   (a scratch folder in /tmp when none is given)
// --quick runs every step once on small files, so that a broken benchmark shows in the tests.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "bench/support/yampolsky_database.h"
#include "core/dbf/dbf_table.h"
#include "core/records/blank_records.h"
#include "platform/headless/headless.h"
#include "zor/settings/settings.h"
#include "zor/storage/blank_list.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/screen.h"

namespace {

namespace fs = std::filesystem;

// Filled by position in main, so the order of the fields matters. The sizes run from smallest to
// largest, because the closing ratios compare the first with the last.
struct Plan {
  std::vector<std::uint32_t> sizes;
  std::uint32_t packAt;
  int runs;
  int browseRounds;
  std::uint32_t longList;
};

// Must agree with the rows in ListOf: 11 through 22 is 12 rows. OpenList checks the number of rows
// drawn against it.
constexpr std::uint32_t kScreenRows = 12;

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The median of the runs: on a shared machine a single run says little.
double Median(int runs, const std::function<void()>& work) {
  // Needs at least one run. An odd count has a true middle: of five sorted times the one at index
  // 2 is taken.
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(runs));
  for (int i = 0; i < runs; ++i) {
    times.push_back(Seconds(work));
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// The time includes starting the shell. A command that fails ends the benchmark, so its time never
// enters a figure.
double Shell(int runs, const std::string& command) {
  return Median(runs, [&] {
    if (std::system(command.c_str()) != 0) {
      std::fprintf(stderr, "failed: %s\n", command.c_str());
      std::exit(1);
    }
  });
}

bool Have(const char* program) {
  return std::system((std::string("command -v ") + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The field is given with its colon and must begin the line. strtol skips the blanks after it and
// stops before the unit, so "VmRSS:   5120 kB" gives 5120. The result is -1 when no line matches.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) {
      return std::strtol(line.c_str() + std::strlen(field), nullptr, 10);
    }
  }
  return -1;
}

// The peak is brought down to what the process holds now.
void ResetPeak() {
  std::ofstream("/proc/self/clear_refs") << "5";
}

char Agreed(std::uint32_t /*blank*/, std::size_t /*question*/) {
  return '+';
}

// Exits unless the file opens with the Yampolsky header and record lengths, so callers use the
// table without a check of their own.
void Open(const std::string& path, zor::DbfTable& table) {
  const zor::DbfLayout layout{zor::DbfHeaderLength(zor::kYampolskyFields),
                              zor::yampolsky_record::kSize};
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kReadWrite, table) != zor::DbfOpenResult::kOk) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    std::exit(1);
  }
}

// The view points at the list's marks, so the list must outlive it.
zor::ListView ListOf(zor::BlankList& list, const zor::ListEntry& entry) {
  return {.top = 11,
          .left = 16,
          .bottom = 22,
          .right = 78,
          .title = "T",
          .heading = {},
          .filler = {},
          .count = list.count,
          .entry = entry,
          .marks = &list.marks,
          .firstMarkable = -1,
          .showCount = true};
}

// What the user waits for: the file opened, its list opened and the first page drawn.
void OpenList(const std::string& path, std::uint32_t n) {
  // One Esc is the whole script: the browser draws its first page and then leaves. It is installed
  // anew on each call, within the time measured.
  headless::Install(headless::Script().Key(pc::key::kEsc));
  zor::ApplyColourScheme('c');
  zor::DbfTable table;
  Open(path, table);
  zor::BlankList list;
  if (zor::LoadBlankList(table, list) != n) {
    std::fprintf(stderr, "short list\n");
    std::exit(1);
  }
  std::uint32_t first = 0, cursor = 0;
  std::uint32_t drawn = 0;
  zor::BrowseList(ListOf(list,
                         [&](std::uint32_t i) {
                           // Counts the rows the browser asks for. The check below expects 10 of
                           // them for 10 blanks and 12 for a million, so a browser that fetched
                           // lines beyond the first page would end the benchmark.
                           ++drawn;
                           return zor::ListRow(table, list, i);
                         }),
                  first, cursor);
  if (drawn != std::min(n, kScreenRows)) {
    std::fprintf(stderr, "the first page drew %u rows\n", drawn);
    std::exit(1);
  }
  zor::DbfClose(table);
}

// Microseconds per key of the browser over a list of n lines.
double BrowseKeyMicros(std::uint32_t n, int rounds) {
  zor::BlankList list;
  // No file stands behind this list: the count and the marks are set by hand and each row is the
  // same text, so reading records adds nothing to the time per key.
  list.count = n;
  list.marks.assign(n, false);
  headless::Script script;
  script.Gap(1);
  for (int i = 0; i < rounds; ++i) {
    script.Keys({pc::key::kEnd, pc::key::kHome, pc::key::kPgDn, pc::key::kPgDn, pc::key::kEnd});
  }
  script.Key(pc::key::kEsc);
  headless::Install(script);
  zor::ApplyColourScheme('c');
  std::uint32_t first = 0, cursor = 0;
  double s = Seconds([&] {
    zor::BrowseList(ListOf(list, [](std::uint32_t) { return std::string_view("a blank"); }), first,
                    cursor);
  });
  // Five keys a round and the closing Esc: 200 rounds make 1001 keys.
  return s * 1e6 / (rounds * 5 + 1);
}

// Sizes are in millions of bytes, times in seconds. The times are medians, while the two memory
// figures are the largest of the runs; dbview stays at -1 when the program is absent.
struct ListFigures {
  std::uint32_t n;
  double mb, cat, dbview, open;
  long peakKb, addedKb;
};

// One size of the list table: the file made, read by cat and dbview, and the list opened.
ListFigures MeasureList(const Plan& plan, const std::string& path, std::uint32_t n, bool dbview) {
  benchdb::MakeYampolskyDatabase(path, n, Agreed);
  ListFigures f{n, static_cast<double>(fs::file_size(path)) / 1e6, 0, -1, 0, 0, 0};
  f.cat = Shell(plan.runs, "cat '" + path + "' > /dev/null");
  if (dbview) {
    f.dbview = Shell(plan.runs, "dbview -b '" + path + "' > /dev/null");
  }
  std::vector<double> times;
  times.reserve(static_cast<std::size_t>(plan.runs));
  for (int run = 0; run < plan.runs; ++run) {
    const long before = StatusKb("VmRSS:");
    ResetPeak();
    times.push_back(Seconds([&] { OpenList(path, n); }));
    const long peak = StatusKb("VmHWM:");
    f.peakKb = std::max(f.peakKb, peak);
    f.addedKb = std::max(f.addedKb, peak - before);
  }
  std::sort(times.begin(), times.end());
  f.open = times[times.size() / 2];
  std::printf("%10u %9.1f %9.4f ", n, f.mb, f.cat);
  if (f.dbview >= 0) {
    std::printf("%11.4f ", f.dbview);
  } else {
    std::printf("%11s ", "(none)");
  }
  std::printf("%12.6f %9.4f %10.1f %10ld\n", f.open, f.open / f.cat,
              static_cast<double>(f.peakKb) / 1024, f.addedKb);
  return f;
}

void MeasureLists(const Plan& plan, const std::string& path) {
  const bool dbview = Have("dbview");
  std::printf(
      "Opening the blank list (file, list, first page), median of %d runs, the file in "
      "the page cache\n",
      plan.runs);
  std::printf("%10s %9s %9s %11s %12s %9s %10s %10s\n", "blanks", "file MB", "cat s", "dbview -b s",
              "list open s", "list/cat", "peak MB", "added KB");
  std::vector<ListFigures> figures;
  for (std::uint32_t n : plan.sizes) {
    figures.push_back(MeasureList(plan, path, n, dbview));
  }
  const ListFigures& small = figures.front();
  const ListFigures& large = figures.back();
  std::printf("list opening at %u / at %u blanks: %.2f (bar 2)\n", large.n, small.n,
              large.open / small.open);
  std::printf(
      "memory added by the list at %u blanks beyond %u: %ld KB; one bit per blank is "
      "%u KB\n",
      large.n, small.n, large.addedKb - small.addedKb, large.n / 8 / 1024);
  if (!dbview) {
    std::printf("(dbview is not installed: apt-get install dbview)\n");
  }
}

void MeasurePack(const Plan& plan, const fs::path& folder, const std::string& path) {
  benchdb::MakeYampolskyDatabase(path, plan.packAt, Agreed);
  const std::string copy = (folder / "copy.dbf").string();
  std::string copying = "cp '" + path + "' '";
  copying.append(copy).append("' && sync '").append(copy).append("'");
  const double cp = Shell(plan.runs, copying);
  fs::remove(copy);
  const double pack = Median(plan.runs, [&] {
    zor::DbfTable table;
    Open(path, table);
    zor::DbfMarkDeleted(table, table.header.recordCount / 2);
    if (zor::DbfPack(table, path) != 0) {
      std::fprintf(stderr, "pack failed\n");
      std::exit(1);
    }
    zor::DbfClose(table);
  });
  fs::remove(folder / "tyatest.bak");
  std::printf(
      "\npacking %u blanks, one flagged: %.3f s; cp + sync %.3f s; pack / (cp + sync) = "
      "%.2f (bar 2)\n",
      plan.packAt, pack, cp, pack / cp);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
  const int folderArg = quick ? 2 : 1;
  const Plan plan = quick ? Plan{{10, 1000}, 1000, 1, 2, 1000}
                          : Plan{{10, 100000, 1000000, 4000000}, 1000000, 5, 200, 1000000};
  const bool scratch = argc <= folderArg;
  const fs::path folder =
      scratch ? fs::temp_directory_path() / ("dbf.bench." + std::to_string(getpid()))
              : fs::path(argv[folderArg]);
  fs::create_directories(folder);
  headless::Install(headless::Script());  // the clock of the records and the wait window
  zor::SetDefaultSettings();
  const std::string path = (folder / "tyatest.dbf").string();

  MeasureLists(plan, path);
  MeasurePack(plan, folder, path);

  std::printf("\nlist browser, End/Home/PgDn:\n");
  for (std::uint32_t n : {10u, plan.longList}) {
    std::printf("  %7u lines            %8.2f us per key\n", n,
                BrowseKeyMicros(n, plan.browseRounds));
  }
  fs::remove(path);
  if (scratch) {
    fs::remove_all(folder);
  }
  return 0;
}
