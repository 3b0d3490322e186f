// The cost of storing one Yampolsky blank as zor stores it: the journal's storing record, the
// record appended to the database and synced, the journal retired. Stored with its companion
// rows (its row in the blanks table and its 257 item rows) and without them, in turn, into a
// database of 1000 blanks; the medians and their ratio, which may be at most 1.10.
//   store_bench [--quick] [FOLDER]   (a scratch folder in the current one when none is given)
// --quick stores 10 blanks each way and checks the rows, so that a broken benchmark shows in
// the tests; only the full run holds the ratio to its bound.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "../support/yampolsky_database.h"
#include "core/journal/journal.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "core/store/blank_store.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

constexpr double kBound = 1.10;

char Answer(std::uint32_t blank, std::size_t question) {
  return (blank + question) % 3 == 0 ? '-' : '+';
}

// The steps of the store without the companions.
const zor::StoreOps kWithoutCompanions = [] {
  zor::StoreOps ops = zor::RealStoreOps();
  ops.companion = [](zor::DbfTable&, std::uint32_t, std::string_view, const core::BlankCompanion&) {
    return true;
  };
  ops.items = [](zor::DbfTable&, std::string_view, std::span<const core::ItemRow>) { return true; };
  return ops;
}();

core::BlankCompanion Companion(int n) {
  core::BlankCompanion blank{core::NewBlankId(), 1'797'000'000, 1'797'000'900, "bench", 0, 0, {}};
  for (std::uint16_t q = 1; q <= zor::kYampolskyQuestions; ++q) {
    blank.items.push_back({q, Answer(static_cast<std::uint32_t>(n), q - 1U),
                           static_cast<std::uint32_t>(700 + 13 * q), 0, false});
  }
  return blank;
}

// One store of blank n into the open database, timed in milliseconds; negative when it failed.
double TimedStore(zor::DbfTable& table, int n) {
  std::string record(zor::yampolsky_record::kSize, ' ');
  std::snprintf(record.data() + zor::yampolsky_record::kFullName, zor::kNameWidth, "Bench %d", n);
  const core::BlankCompanion blank = Companion(n);
  zor::Journal journal;
  if (!zor::BeginJournal({zor::TestKind::kYampolsky, zor::RunKind::kDatabaseAdd, 0, {}}, journal)) {
    return -1;
  }
  const auto start = std::chrono::steady_clock::now();
  const zor::StoreResult result = zor::StoreBlank(&journal, table, record, blank);
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return result == zor::StoreResult::kStored ? ms : -1;
}

double Median(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  return ms[ms.size() / 2];
}

struct Way {
  const char* what;
  const zor::StoreOps* ops;
  std::string path;
  zor::DbfTable table;
  std::vector<double> ms;
};

bool Open(Way& way) {
  benchdb::MakeYampolskyDatabase(way.path, 1000, Answer);
  const zor::DbfLayout layout{zor::DbfHeaderLength(zor::kYampolskyFields),
                              zor::yampolsky_record::kSize};
  return zor::DbfOpen(way.path, layout, zor::DbfAccess::kReadWrite, way.table) ==
         zor::DbfOpenResult::kOk;
}

// Every blank stored with companions has its row and all its item rows.
bool RowsInStep(Way& way, int stores) {
  const auto companions = core::ReadCompanions(way.table);
  const auto withRow = std::count_if(companions.begin(), companions.end(),
                                     [](const auto& c) { return c.has_value(); });
  if (withRow != stores) {
    return false;
  }
  for (const auto& c : companions) {
    if (c && core::ReadItems(way.table, c->id).size() != zor::kYampolskyQuestions) {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string(argv[1]) == "--quick";
  const int folderArg = quick ? 2 : 1;
  const int stores = quick ? 10 : 300;
  const bool scratch = argc <= folderArg;
  const fs::path folder = scratch ? fs::current_path() / ("store-bench-" + std::to_string(getpid()))
                                  : fs::path(argv[folderArg]);
  fs::create_directories(folder);
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  headless::Install(headless::Script());
  Way ways[] = {{"without companions", &kWithoutCompanions, "bare.dbf", {}, {}},
                {"with companions", &zor::RealStoreOps(), "kept.dbf", {}, {}}};
  bool ok = Open(ways[0]) && Open(ways[1]);
  // In turn, so that the disk's moods weigh on both alike.
  for (int i = 0; ok && i < 2 * stores; ++i) {
    Way& way = ways[i % 2];
    zor::SetStoreOps(way.ops);
    const double ms = TimedStore(way.table, i);
    ok = ms >= 0;
    way.ms.push_back(ms);
  }
  zor::SetStoreOps(nullptr);
  ok = ok && RowsInStep(ways[1], stores) && RowsInStep(ways[0], 0);
  for (Way& way : ways) {
    zor::DbfClose(way.table);
  }
  fs::current_path(previous);
  if (scratch) {
    fs::remove_all(folder);
  }
  if (!ok) {
    std::fprintf(stderr, "a blank or its rows could not be stored\n");
    return 1;
  }
  const double ratio = Median(ways[1].ms) / Median(ways[0].ms);
  std::printf("one Yampolsky blank stored, %d each way, in %s\n", stores, folder.c_str());
  for (const Way& way : ways) {
    std::printf("  %-20s median %.3f ms\n", way.what, Median(way.ms));
  }
  std::printf("  ratio %.3f (bound %.2f)\n", ratio, kBound);
  return quick || ratio <= kBound ? 0 : 1;
}
