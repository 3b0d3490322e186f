// What the locks of shared databases cost: 10,000 Yampolsky blanks appended to an empty
// database with the locks and without them (their lock and unlock made to do nothing), in
// turns, best of five each, and the ratio. Once on a table kept open, as a station keeps it
// while a form is filled in, and once opening and closing the file for every blank, as each
// add does. Every append is synced to the disk, so a folder on a tmpfs shows the locks' own
// cost best.
//   lock_bench [--quick] [FOLDER]   (a scratch folder in /tmp when none is given)
// --quick appends 100 blanks once each way, so that a broken benchmark shows in the tests.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "platform/headless/headless.h"

namespace {

namespace fs = std::filesystem;

const zor::DbfLayout kLayout{zor::DbfHeaderLength(zor::kYampolskyFields),
                             zor::yampolsky_record::kSize};

core::LockResult NoLock(int /*fd*/, core::LockKind /*kind*/,
                        const std::function<bool()>& /*waitOn*/) {
  return core::LockResult::kGranted;
}
void NoUnlock(int /*fd*/) {}

void Fail(const char* what) {
  std::fprintf(stderr, "lock_bench: %s\n", what);
  std::exit(1);
}

void MakeEmpty(const std::string& path) {
  const std::string bytes = zor::MakeEmptyDbf(zor::kYampolskyFields, 2026, 12, 13);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size() ||
      std::fclose(f) != 0) {
    Fail("cannot write the database");
  }
}

void Open(const std::string& path, zor::DbfTable& table) {
  if (zor::DbfOpen(path, kLayout, zor::DbfAccess::kReadWrite, table) != zor::DbfOpenResult::kOk) {
    Fail("cannot open the database");
  }
}

void Append(zor::DbfTable& table, const std::string& record) {
  if (zor::DbfAppendRecord(table, record.data()) != 0) {
    Fail("an append failed");
  }
}

// Seconds for n appends to a new database, the table kept open or opened for each.
double Run(const std::string& path, int n, bool openEach, const std::string& record) {
  // The clock of the records, whose every reading the headless machine counts, anew for each run.
  headless::Install(headless::Script());
  MakeEmpty(path);
  const auto start = std::chrono::steady_clock::now();
  zor::DbfTable table;
  if (!openEach) {
    Open(path, table);
  }
  for (int i = 0; i < n; ++i) {
    if (openEach) {
      Open(path, table);
    }
    Append(table, record);
    if (openEach) {
      zor::DbfClose(table);
    }
  }
  zor::DbfClose(table);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = argc > 1 && std::string_view(argv[1]) == "--quick";
  const int folderArg = quick ? 2 : 1;
  const int blanks = quick ? 100 : 10000;
  const int runs = quick ? 1 : 5;
  fs::path folder;
  bool scratch = argc <= folderArg;
  if (scratch) {
    char name[] = "/tmp/lock_bench.XXXXXX";
    if (::mkdtemp(name) == nullptr) Fail("no scratch folder");
    folder = name;
  } else {
    folder = argv[folderArg];
  }
  const std::string path = (folder / "tyatest.dbf").string();
  const std::string record(kLayout.recordLength, ' ');

  zor::DbfFileOps unlocked = zor::RealDbfFileOps();
  unlocked.lock = NoLock;
  unlocked.unlock = NoUnlock;
  std::printf("%d blanks appended in %s, best of %d\n", blanks, folder.c_str(), runs);
  for (const bool openEach : {false, true}) {
    double with = 1e9;
    double without = 1e9;
    for (int r = 0; r < runs; ++r) {
      zor::SetDbfFileOps(nullptr);
      with = std::min(with, Run(path, blanks, openEach, record));
      zor::SetDbfFileOps(&unlocked);
      without = std::min(without, Run(path, blanks, openEach, record));
    }
    zor::SetDbfFileOps(nullptr);
    std::printf("  %-28s with the locks %8.1f us a blank, without %8.1f us: %.3f x\n",
                openEach ? "opened for every blank:" : "on a table kept open:", with / blanks * 1e6,
                without / blanks * 1e6, with / without);
  }
  fs::remove(path);
  if (scratch) {
    fs::remove_all(folder);
  }
  return 0;
}
