// Figures of psyexport's items table at 100,000 and 1,000,000 Yampolsky blanks, each with its
// companion row and its 257 item rows (1M: 257M rows, a 14.1 GB items table): the export to CSV
// next to `cp` of a file as large as the CSV written, with the export's peak memory.
//   items_bench [--quick] [--blanks N] [FOLDER]
// FOLDER must be on a disk with some 45 GB free for the full run (the items table, the CSV
// and its copy), and not a memory file system; everything made there is removed at the end.
// --quick exports 1,000 blanks into a scratch folder once and checks every line of the CSV;
// --blanks takes that one size only, and keeps the folder for other tools to time.
// The goal at 1M: at most 3x cp, and memory that does not grow with the rows.
// Figures on this machine (farm-bench --pin 0,1,2, 3 or 5 pairs, medians; psyexport writes the
// Yampolsky table too, 0.9 GB at 1M):
//   1M blanks, CSV 13.6 GB: psyexport 35.1 s, cp 24.2 s: 1.41x; peak 112 MiB
//     (/usr/bin/time -v: 114 MB, of which 47 MB is the Yampolsky table's export, the same with
//     --no-items; the rest the blanks' identities and their index, nothing per row);
//     unpinned, this program's own runs: 22.4 s against cp 18.1 s.
//   100K blanks, CSV 1.36 GB: psyexport 2.19 s, cp 0.47 s: 4.7x; peak 44 MiB (time -v 45 MB).
//     A copy this small stays in the page cache, while psyexport makes its files durable
//     before it names them: dd conv=fsync of the same CSV takes 2.09 s. A copy too large for
//     the cache, as at 1M, waits for the disk too.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/companion_rows.h"
#include "bench/support/export_runs.h"
#include "bench/support/yampolsky_database.h"
#include "core/records/blank_fields.h"
#include "core/records/companion_items.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

constexpr std::size_t kItems = zor::kYampolskyQuestions;

char AnswerOf(std::uint32_t blank, std::size_t question) {
  return ((question * 2654435761U) ^ (blank * 40503U)) >> 7 & 1 ? '+' : '-';
}

std::uint32_t MsOf(std::uint32_t blank, std::size_t question) {
  return 300 + static_cast<std::uint32_t>((blank * 7919U + question * 104729U) % 20000U);
}

std::vector<core::ItemRow> RowsOf(std::uint32_t blank) {
  std::vector<core::ItemRow> rows;
  for (std::size_t q = 0; q < kItems; ++q) {
    rows.push_back({static_cast<std::uint16_t>(q + 1), AnswerOf(blank, q), MsOf(blank, q),
                    static_cast<std::uint16_t>(q % 50 == 0 ? 1 : 0), q == 100});
  }
  return rows;
}

// The items table as stores and a pack leave it: each blank's rows in item order, the blanks in
// record order.
void MakeItems(const std::string& database, std::uint32_t n) {
  std::FILE* out = std::fopen(core::CompanionItemsPath(database).c_str(), "wb");
  const std::string header = benchdb::CountedHeader(core::kItemFields, n * kItems);
  std::fwrite(header.data(), 1, header.size(), out);
  std::string block;
  for (std::uint32_t i = 0; i < n; ++i) {
    block += core::ItemRowsBytes(benchdb::BlankId(i), RowsOf(i));
    benchdb::WriteRows(out, block, false);
  }
  benchdb::WriteRows(out, block, true);
}

// The CSV's lines of blank `i`, as they must be.
std::string LinesOf(std::uint32_t i) {
  std::string lines;
  const std::string id = benchdb::BlankId(i);
  for (const core::ItemRow& row : RowsOf(i)) {
    lines += id + "," + std::to_string(row.item) + "," + row.answer + "," + std::to_string(row.ms) +
             "," + std::to_string(row.changes) + "," + (row.paused ? "1" : "0") + "\r\n";
  }
  return lines;
}

// Whether the CSV holds every blank's lines in order, read a blank at a time.
bool HoldsEveryRow(const fs::path& csv, std::uint32_t n) {
  std::FILE* in = std::fopen(csv.c_str(), "rb");
  if (in == nullptr) {
    return false;
  }
  const std::string header = "blank_id,item,answer,ms,changes,paused\r\n";
  std::string seen(header.size(), '\0');
  bool same = std::fread(seen.data(), 1, seen.size(), in) == seen.size() && seen == header;
  for (std::uint32_t i = 0; i < n && same; ++i) {
    const std::string want = LinesOf(i);
    seen.resize(want.size());
    same = std::fread(seen.data(), 1, seen.size(), in) == seen.size() && seen == want;
  }
  same = same && std::fgetc(in) == EOF;
  std::fclose(in);
  return same;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  const bool quick = !args.empty() && args[0] == "--quick";
  std::size_t next = quick ? 1 : 0;
  const bool one = args.size() > next + 1 && args[next] == "--blanks";
  const auto blanks = one ? static_cast<std::uint32_t>(std::stoul(args[next + 1])) : 0U;
  next += one ? 2 : 0;
  if (!quick && args.size() <= next) {
    std::fprintf(stderr, "usage: items_bench [--quick] [--blanks N] FOLDER\n");
    return 2;
  }
  const fs::path folder =
      args.size() > next ? fs::path(args[next]) / "items.bench"
                         : fs::temp_directory_path() / ("items.bench." + std::to_string(getpid()));
  const fs::path out = folder / "out";
  fs::create_directories(out);
  const int runs = quick ? 1 : 3;
  const std::vector<std::uint32_t> sizes = one     ? std::vector<std::uint32_t>{blanks}
                                           : quick ? std::vector<std::uint32_t>{1000U}
                                                   : std::vector<std::uint32_t>{100000U, 1000000U};
  headless::Install(headless::Script());  // the clock by which the blanks' dates are stored
  benchdb::MakeOtherDatabases(folder);
  std::printf(
      "psyexport --format csv of Yampolsky blanks with their item rows into an empty folder, and\n"
      "cp --reflink=never of a file as large as the items CSV to a new name on the same file\n"
      "system; the steps taken in turn, %d times.\n",
      runs);
  for (std::uint32_t n : sizes) {
    const fs::path database = folder / "tyatest.dbf";
    benchdb::MakeYampolskyDatabase(database.string(), n, AnswerOf);
    benchdb::MakeCompanions(database.string(), n);
    MakeItems(database.string(), n);
    benchdb::Measure({"/bin/sync"});
    const fs::path csv = out / "yampolsky_items.csv";
    const fs::path copy = folder / "copy.csv";
    benchdb::Figures exported, copied;
    for (int r = 0; r < runs; ++r) {
      fs::remove(csv);  // a table replaced would also cost the removal of the old one
      exported.Add(benchdb::Measure({PSYEXPORT, "--format", "csv", "--out", out.string(),
                                     "--vt3-dir", folder.string(), folder.string()}));
      copied.Add(benchdb::Measure({"/bin/cp", "--reflink=never", csv.string(), copy.string()}));
      fs::remove(copy);
    }
    if (!HoldsEveryRow(csv, n)) {
      std::fprintf(stderr, "%s does not hold every row of the %u blanks in order\n", csv.c_str(),
                   n);
      return 1;
    }
    std::printf(
        "\n%u blanks, items table %.2f GB, items CSV %.2f GB\n", n,
        static_cast<double>(fs::file_size(core::CompanionItemsPath(database.string()))) / 1e9,
        static_cast<double>(fs::file_size(csv)) / 1e9);
    benchdb::Print("psyexport", exported);
    benchdb::Print("cp of the items CSV", copied);
    benchdb::PrintRatio("psyexport / cp (goal: 3)", exported, copied);
    std::printf("  %-30s %7.1f MB\n", "psyexport peak memory",
                static_cast<double>(exported.peakKb) / 1024);
    if (!one) {
      fs::remove(csv);
    }
  }
  if (!one) {
    fs::remove_all(folder);
  }
  return 0;
}
