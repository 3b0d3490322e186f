#include "core/store/blank_store.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/journal/record_log.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kPath = "lustest.dbf";
constexpr std::uint16_t kSize = zor::luscher_record::kSize;
const zor::DbfLayout kLayout{zor::DbfHeaderLength(zor::kLuscherFields), kSize};

// The program stops dead where a test says: a crash, a kill, a power cut.
struct Stop {};

std::string Record(const char* name, const char* order) {
  zor::LuscherBlank blank;
  std::strcpy(blank.fullName, name);
  std::strcpy(blank.birthDate, "05.03.91");
  std::strcpy(blank.fillDate, "13.12.26");
  std::memcpy(blank.cardOrder, order, zor::kLuscherCards);
  std::string record(kSize, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

// The identities of the blanks WriteDatabase stores with rows, in record order.
std::vector<std::string> g_ids;

// The rows of the answers of every blank stored before the run, and of the run's.
const std::vector<core::ItemRow> kOldItems = {
    {1, '4', 1500, 0, false}, {2, '3', 900, 1, false}, {3, '2', 700, 0, true}};
const std::vector<core::ItemRow> kRunItems = {
    {1, '4', 2100, 0, false}, {2, '1', 800, 1, false}, {8, '5', 300, 2, true}};

core::BlankCompanion CompanionOf(std::string id, std::vector<core::ItemRow> items = kOldItems) {
  return {std::move(id), 1'797'000'000, 1'797'000'600, "station-1", 1, 0, std::move(items)};
}

// The records, each with its row unless `rows` is false.
void WriteDatabase(const std::vector<std::string>& records, bool rows = true) {
  const std::string bytes = zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13);
  testsupport::WriteFile(kPath, bytes);
  std::filesystem::remove(core::CompanionBlanksPath(kPath));
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  g_ids.clear();
  for (std::uint32_t i = 0; i < records.size(); ++i) {
    ASSERT_EQ(zor::DbfAppendRecord(table, records[i].data()), 0);
    g_ids.push_back(rows ? core::NewBlankId() : "");
    ASSERT_TRUE(!rows || core::AppendCompanion(table, i, records[i], CompanionOf(g_ids.back())));
    ASSERT_TRUE(!rows || core::AppendItems(table, g_ids.back(), kOldItems));
  }
  zor::DbfClose(table);
}

// The item rows the items table holds, counted or not, after checking that they are counted.
std::size_t ItemRowsHeld() {
  const zor::DbfLayout rows{zor::DbfHeaderLength(core::kItemFields),
                            zor::DbfRecordLength(core::kItemFields)};
  zor::DbfTable table;
  if (zor::DbfOpen(core::CompanionItemsPath(kPath), rows, zor::DbfAccess::kRead, table) !=
      zor::DbfOpenResult::kOk) {
    return 0;
  }
  const std::size_t held = zor::DbfRecordsHeld(table);
  EXPECT_EQ(table.header.recordCount, held) << "item rows uncounted";
  zor::DbfClose(table);
  return held;
}

// The item rows of each identity, in record order.
std::vector<std::vector<core::ItemRow>> ItemsOf(const std::vector<std::string>& ids) {
  std::vector<std::vector<core::ItemRow>> items;
  items.reserve(ids.size());
  zor::DbfTable table;
  EXPECT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kRead, table), zor::DbfOpenResult::kOk);
  for (const std::string& id : ids) {
    items.push_back(core::ReadItems(table, id));
  }
  zor::DbfClose(table);
  return items;
}

// The identity of each record, empty for none, after checking that the companion table holds
// no row beyond one per blank.
std::vector<std::string> Ids() {
  std::vector<std::string> ids;
  zor::DbfTable table;
  if (zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return ids;
  }
  std::size_t withRows = 0;
  for (const std::optional<core::BlankCompanion>& c : core::ReadCompanions(table)) {
    ids.push_back(c ? c->id : "");
    withRows += c ? 1 : 0;
  }
  zor::DbfClose(table);
  const zor::DbfLayout rows{zor::DbfHeaderLength(core::kCompanionFields),
                            zor::DbfRecordLength(core::kCompanionFields)};
  if (zor::DbfOpen(core::CompanionBlanksPath(kPath), rows, zor::DbfAccess::kRead, table) ==
      zor::DbfOpenResult::kOk) {
    EXPECT_EQ(zor::DbfRecordsHeld(table), withRows) << "rows without a blank";
    EXPECT_EQ(table.header.recordCount, withRows) << "rows uncounted";
    zor::DbfClose(table);
  }
  return ids;
}

std::vector<std::string> Stored() {
  std::vector<std::string> records;
  zor::DbfTable table;
  if (zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table) != zor::DbfOpenResult::kOk) {
    return records;
  }
  std::string record(kSize, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    EXPECT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    records.push_back(record);
  }
  zor::DbfClose(table);
  return records;
}

// Steps are counted over every call of the store's operations and of the pack's file
// operations; the one numbered `stopAt` stops the program, before it acts or halfway. With
// `stopAt` 0 nothing stops.
struct Stopper {
  int stopAt = 0;
  bool halfway = false;
  int step = 0;
  bool Now() { return ++step == stopAt; }
};
Stopper g_stop;

void StopHere() {
  if (g_stop.Now()) {
    throw Stop{};
  }
}

// A stop here stands for the end of a process, which leaves the system's caches to reach the
// disk: the tests need no syncs, and go faster without them.
const core::LogFileOps kUnsyncedLogOps = {
    .write = core::RealLogFileOps().write,
    .datasync = [](int) { return 0; },
};

int Unsynced(zor::DbfTable& /*t*/) {
  return 0;
}

const zor::StoreOps kStoppingOps = {
    .journal =
        [](zor::Journal& j, std::uint32_t count, std::string_view record,
           const core::BlankCompanion& blank) {
          if (g_stop.Now()) {
            if (g_stop.halfway) {
              core::PayloadWriter w;
              w.U32(count);
              const std::vector<std::uint8_t> frame = core::FrameLogRecord(7, w.bytes);
              EXPECT_EQ(::write(j.log.fd, frame.data(), frame.size() / 2),
                        static_cast<ssize_t>(frame.size() / 2));
            }
            throw Stop{};
          }
          return zor::RealStoreOps().journal(j, count, record, blank);
        },
    .append =
        [](zor::DbfTable& t, const void* record) {
          if (g_stop.Now()) {
            if (g_stop.halfway) {
              struct stat st {};
              EXPECT_EQ(::fstat(t.fd, &st), 0);
              // onto the end marker
              EXPECT_EQ(::pwrite(t.fd, record, kSize / 2, st.st_size - 1),
                        static_cast<ssize_t>(kSize / 2));
            }
            throw Stop{};
          }
          return zor::RealStoreOps().append(t, record);
        },
    .sync =
        [](zor::DbfTable& t) {
          StopHere();
          return Unsynced(t);
        },
    .markDeleted =
        [](zor::DbfTable& t, std::uint32_t n) {
          StopHere();
          return zor::RealStoreOps().markDeleted(t, n);
        },
    .pack =
        [](zor::DbfTable& t, const std::string& path) {
          StopHere();
          return zor::RealStoreOps().pack(t, path);
        },
    .companion =
        [](zor::DbfTable& t, std::uint32_t n, std::string_view record,
           const core::BlankCompanion& blank) {
          StopHere();
          return zor::RealStoreOps().companion(t, n, record, blank);
        },
    .items =
        [](zor::DbfTable& t, std::string_view id, std::span<const core::ItemRow> rows) {
          StopHere();
          return zor::RealStoreOps().items(t, id, rows);
        },
    .retire =
        [](zor::Journal& j) {
          StopHere();
          return zor::RealStoreOps().retire(j);
        },
};

// The steps with an append that fails, as on a full disk.
const zor::StoreOps kFailingAppend = [] {
  zor::StoreOps ops = kStoppingOps;
  ops.append = [](zor::DbfTable&, const void*) { return 1; };
  return ops;
}();

const zor::DbfFileOps kStoppingFileOps = {
    .open = zor::RealDbfFileOps().open,
    .write =
        [](int fd, const void* data, std::size_t size, off_t at) {
          if (g_stop.Now()) {
            if (g_stop.halfway) {
              zor::RealDbfFileOps().write(fd, data, size / 2, at);
            }
            throw Stop{};
          }
          return zor::RealDbfFileOps().write(fd, data, size, at);
        },
    .sync = [](int) { return 0; },
    .truncate = zor::RealDbfFileOps().truncate,
    .close = zor::RealDbfFileOps().close,
    .remove = zor::RealDbfFileOps().remove,
    .link =
        [](const char* from, const char* to) {
          StopHere();
          return zor::RealDbfFileOps().link(from, to);
        },
    .rename =
        [](const char* from, const char* to) {
          StopHere();
          return zor::RealDbfFileOps().rename(from, to);
        },
    .lock = zor::RealDbfFileOps().lock,
    .unlock = zor::RealDbfFileOps().unlock,
};

// Made once the clock is there: a record's dates need the year.
std::vector<std::string> g_before;  // the database the store meets
std::string g_new;
core::BlankCompanion g_run;  // the new blank's, as its run gives it

// The databases a store meets: three other blanks, and the same with a blank byte for byte
// the new one already stored (a second identical card choice of one sitting), last or first.
// A correction corrects record 1.
std::vector<std::vector<std::string>> Databases() {
  const std::vector<std::string> others = {
      Record("Первый", "01234567"), Record("Второй", "76543210"), Record("Третий", "12345670")};
  return {others, {others[0], others[1], others[2], g_new}, {g_new, others[1], others[2]}};
}

class BlankStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install(headless::Script{});
    g_stop = {};
    core::SetLogFileOps(&kUnsyncedLogOps);
    zor::SetStoreOps(&kStoppingOps);
    zor::SetDbfFileOps(&kStoppingFileOps);
    core::SetCompanionWrite(kStoppingFileOps.write);
    g_new = Record("Новый", "43210765");
    g_run = CompanionOf(core::NewBlankId(), kRunItems);
    g_before = Databases()[0];
  }
  void TearDown() override {
    core::SetLogFileOps(nullptr);
    zor::SetStoreOps(nullptr);
    zor::SetDbfFileOps(nullptr);
    core::SetCompanionWrite(nullptr);
  }
  testsupport::WorkInTempFolder folder_;
};

// The run up to its answers, as its screens would have journaled them.
void JournalRun(zor::RunKind kind, zor::Journal& j) {
  zor::RunStart start{zor::TestKind::kLuscher, kind, 0, {}};
  if (kind == zor::RunKind::kCorrection) {
    start.storedIndex = 1;
    start.storedRecord = g_before[1];
  }
  ASSERT_TRUE(zor::BeginJournal(start, j));
  zor::RecordPersonal(&j, std::vector<std::string>{"Новый", "05.03.91", "13.12.26", "m"});
  zor::RecordStage(&j, zor::RunStage::kFormDone);
  zor::RecordCards(&j, "43210765", 500);
  zor::RecordStage(&j, zor::RunStage::kAnswersDone);
}

// One store of the run, as the operation makes it.
void Store(zor::RunKind kind, zor::Journal* j, zor::DbfTable& table) {
  if (kind == zor::RunKind::kCorrection) {
    zor::StoreCorrection(j, table, kPath, 1, g_before[1], g_new, g_run);
  } else {
    zor::StoreBlank(j, table, g_new, g_run);
  }
}

// The next start: a journal left with its store begun is finished; one whose store had not
// begun is taken up and stored as the resumed run stores it.
void NextStart() {
  for (zor::FoundJournal& found : zor::TakeInterruptedJournals()) {
    ASSERT_EQ(found.check, zor::JournalCheck::kRun);
    if (found.run.storing) {
      EXPECT_EQ(zor::FinishStore(found.journal, found.run, kPath, kLayout),
                zor::StoreResult::kStored);
      continue;
    }
    ASSERT_TRUE(core::ContinueJournal(found));
    zor::LuscherBlank blank;
    zor::RestoreBlank(found.run, blank);
    std::string record(kSize, ' ');
    zor::BlankToRecord(blank, record.data());
    ASSERT_EQ(record, g_new);
    zor::DbfTable table;
    ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
              zor::DbfOpenResult::kOk);
    Store(found.run.start.kind, &found.journal, table);
    zor::DbfClose(table);
  }
}

// The database holds the new blank once; an add keeps every old blank, a correction all but
// the corrected one; no journal is left. Every blank keeps its identity, the new one has its
// run's (a correction the corrected blank's), and no row is left over.
void ExpectStoredOnce(zor::RunKind kind, const std::string& where) {
  std::vector<std::string> expected = g_before;
  std::vector<std::string> ids = g_ids;
  if (kind == zor::RunKind::kCorrection) {
    expected.erase(expected.begin() + 1);
    ids.erase(ids.begin() + 1);
  }
  expected.push_back(g_new);
  ids.push_back(kind == zor::RunKind::kCorrection ? g_ids[1] : g_run.id);
  EXPECT_EQ(Stored(), expected) << where;
  EXPECT_EQ(Ids(), ids) << where;
  // Every blank with its answers' rows, the new one with its run's (a correction's merged into
  // the corrected blank's), and no row left over.
  std::vector<std::vector<core::ItemRow>> items(ids.size(), kOldItems);
  items.back() =
      kind == zor::RunKind::kCorrection ? core::CorrectedRows(kOldItems, kRunItems) : kRunItems;
  EXPECT_EQ(ItemsOf(ids), items) << where;
  std::size_t rows = 0;
  for (const std::vector<core::ItemRow>& blank : items) {
    rows += blank.size();
  }
  EXPECT_EQ(ItemRowsHeld(), rows) << where;
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty()) << where;
}

struct StopCase {
  const char* where;
  int step;
  bool halfway;
};

// Steps of an add: journal 1, append 2 with its writes of the record 3 and the header 4,
// sync 5, the row 6 with its writes 7 and 8, the item rows 9 with theirs 10 and 11, retire 12.
// A correction: the same up to the item rows, flag 12 and its write 13, pack 14 and the pack's
// writes and renames, the rewrite of the rows 22-28 and of the item rows 29-35, retire 36.
std::vector<StopCase> StopsOf(zor::RunKind kind) {
  std::vector<StopCase> stops = {
      {"before the journal's record", 1, false},
      {"inside the journal's record", 1, true},
      {"before the append", 2, false},
      {"inside the append", 2, true},
      {"inside the append's record", 3, true},
      {"before the append's header", 4, false},
      {"inside the append's header", 4, true},
      {"before the sync", 5, false},
      {"before the row", 6, false},
      {"inside the row's write", 7, true},
      {"before the row's header", 8, false},
      {"inside the row's header", 8, true},
      {"before the item rows", 9, false},
      {"inside the item rows' write", 10, true},
      {"before the item rows' header", 11, false},
      {"inside the item rows' header", 11, true},
  };
  if (kind == zor::RunKind::kCorrection) {
    const std::vector<StopCase> more = {
        {"before the old record is flagged", 12, false},
        {"before the flag is written", 13, false},
        {"before the pack", 14, false},
        {"inside the pack's copy of the header", 15, true},
        {"inside the pack's first run of records", 16, true},
        {"inside the pack's second run of records", 17, true},
        {"before the pack's end marker", 18, false},
        {"before the pack's header", 19, false},
        {"before the backup's link", 20, false},
        {"between the backup's link and the rename", 21, false},
        {"inside the copy of the rows' header", 22, true},
        {"inside the rows' first run", 23, true},
        {"inside the rows' second run", 24, true},
        {"before the rows' end marker", 25, false},
        {"before the rows' header", 26, false},
        {"before the rows' backup link", 27, false},
        {"between the rows' link and rename", 28, false},
        {"inside the copy of the item rows' header", 29, true},
        {"inside the item rows' first run", 30, true},
        {"inside the item rows' second run", 31, true},
        {"before the item rows' end marker", 32, false},
        {"before the item rows' header", 33, false},
        {"before the item rows' backup link", 34, false},
        {"between the item rows' link and rename", 35, false},
        {"before the journal goes", 36, false},
    };
    stops.insert(stops.end(), more.begin(), more.end());
  } else {
    stops.push_back({"before the journal goes", 12, false});
  }
  return stops;
}

// Runs `work` in a child process that ends at the step `stop` names, as a crash ends a
// program: what its streams held is lost, its files and locks are let go by the system.
// Returns whether it stopped there.
bool StopsAt(const StopCase& stop, const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    g_stop = {stop.step, stop.halfway, 0};
    int code = 1;
    try {
      work();
    } catch (const Stop&) {
      code = 0;
    } catch (...) {
      code = 2;
    }
    _exit(code);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The run journaled and stored, in one program.
void RunAndStore(zor::RunKind kind) {
  zor::Journal j;
  JournalRun(kind, j);
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  Store(kind, &j, table);
}

void ClearFolder() {
  for (const auto& f : std::filesystem::directory_iterator(".")) {
    std::filesystem::remove_all(f.path());
  }
}

void RunStops(zor::RunKind kind) {
  for (const std::vector<std::string>& database : Databases()) {
    g_before = database;
    for (const StopCase& c : StopsOf(kind)) {
      const std::string where =
          std::string(c.where) + " in a file of " + std::to_string(database.size());
      WriteDatabase(g_before);
      EXPECT_TRUE(StopsAt(c, [kind] { RunAndStore(kind); })) << where;
      NextStart();
      ExpectStoredOnce(kind, where);
      ClearFolder();
    }
    // The table names every step: the store gets through a stop after its last one.
    WriteDatabase(g_before);
    EXPECT_FALSE(StopsAt({"", StopsOf(kind).back().step + 1, false}, [kind] { RunAndStore(kind); }))
        << "a step after the last";
    ClearFolder();
  }
}

TEST_F(BlankStoreTest, AddStoppedAtAnyStepIsStoredOnceAtTheNextStart) {
  RunStops(zor::RunKind::kDatabaseAdd);
}

TEST_F(BlankStoreTest, CorrectionStoppedAtAnyStepIsStoredOnceAtTheNextStart) {
  RunStops(zor::RunKind::kCorrection);
}

// The next start stopped in its turn, at any step of its own: the start after it still ends
// with the blank stored once.
TEST_F(BlankStoreTest, StoppedFinishIsFinishedByTheStartAfter) {
  for (zor::RunKind kind : {zor::RunKind::kDatabaseAdd, zor::RunKind::kCorrection}) {
    for (const std::vector<std::string>& database : Databases()) {
      g_before = database;
      for (const StopCase& first : StopsOf(kind)) {
        bool stopped = true;
        for (int second = 1; stopped; ++second) {
          const std::string where = std::string(first.where) + ", then at step " +
                                    std::to_string(second) + " in a file of " +
                                    std::to_string(database.size());
          WriteDatabase(g_before);
          EXPECT_TRUE(StopsAt(first, [kind] { RunAndStore(kind); })) << where;
          // Until the next start gets through before the step.
          stopped = StopsAt({"", second, false}, [] { NextStart(); });
          NextStart();
          ExpectStoredOnce(kind, where);
          ClearFolder();
        }
      }
    }
  }
}

// Without trouble a store leaves no journal; a failed append keeps it, and the next start
// stores the blank.
TEST_F(BlankStoreTest, FailedAppendLeavesTheStoreToTheNextStart) {
  WriteDatabase(g_before);
  zor::Journal j;
  JournalRun(zor::RunKind::kDatabaseAdd, j);
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  zor::SetStoreOps(&kFailingAppend);
  EXPECT_EQ(zor::StoreBlank(&j, table, g_new, g_run), zor::StoreResult::kNotAppended);
  zor::SetStoreOps(&kStoppingOps);
  zor::DbfClose(table);
  core::CloseJournal(j);
  EXPECT_EQ(Stored(), g_before);
  NextStart();
  ExpectStoredOnce(zor::RunKind::kDatabaseAdd, "after a failed append");
}

// A failed append says whether the journal took the record to finish it at the next start:
// not so without a journal, nor where the journal could not be written.
TEST_F(BlankStoreTest, FailedAppendSaysWhetherTheJournalHoldsTheRecord) {
  static const zor::StoreOps failingWithTheJournal = [] {
    zor::StoreOps ops = kFailingAppend;
    ops.journal = [](zor::Journal&, std::uint32_t, std::string_view, const core::BlankCompanion&) {
      return false;
    };
    return ops;
  }();
  struct Case {
    const char* what;
    bool journal;
    const zor::StoreOps* ops;
    zor::StoreResult result;
  };
  const Case cases[] = {
      {"journal written", true, &kFailingAppend, zor::StoreResult::kNotAppended},
      {"journal not written", true, &failingWithTheJournal, zor::StoreResult::kNotJournaled},
      {"no journal", false, &kFailingAppend, zor::StoreResult::kNotJournaled},
  };
  for (const Case& c : cases) {
    WriteDatabase(g_before);
    zor::Journal j;
    JournalRun(zor::RunKind::kCorrection, j);
    zor::DbfTable table;
    ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
              zor::DbfOpenResult::kOk);
    zor::SetStoreOps(c.ops);
    zor::Journal* journal = c.journal ? &j : nullptr;
    EXPECT_EQ(zor::StoreBlank(journal, table, g_new, g_run), c.result) << c.what;
    EXPECT_EQ(zor::StoreCorrection(journal, table, kPath, 1, g_before[1], g_new, g_run), c.result)
        << c.what;
    zor::SetStoreOps(&kStoppingOps);
    zor::DbfClose(table);
    core::CloseJournal(j);
    EXPECT_EQ(Stored(), g_before) << c.what;
    ClearFolder();
  }
}

// A correction whose old blank has gone from the file meanwhile still stores the new one.
TEST_F(BlankStoreTest, CorrectionOfAVanishedBlankStoresTheNewOne) {
  WriteDatabase(g_before);
  zor::Journal j;
  JournalRun(zor::RunKind::kCorrection, j);
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  ASSERT_TRUE(zor::RecordStoring(j, table.header.recordCount, g_new, g_run));
  zor::DbfClose(table);
  core::CloseJournal(j);
  WriteDatabase({g_before[0], g_before[2]});
  NextStart();
  EXPECT_EQ(Stored(), (std::vector<std::string>{g_before[0], g_before[2], g_new}));
}

// The blank being corrected is found where another station's pack has moved it, and a blank
// deleted there meanwhile is corrected nowhere: the corrected one is not stored.
TEST_F(BlankStoreTest, ACorrectionFindsItsBlankWhereverAnotherStationLeftIt) {
  zor::SetStoreOps(nullptr);
  zor::SetDbfFileOps(nullptr);
  struct Case {
    const char* what;
    std::vector<std::string> now;  // the file when the correction is stored
    zor::StoreResult result;
    std::vector<std::string> after;
  };
  const Case cases[] = {
      {"moved up by a pack",
       {g_before[1], g_before[2]},
       zor::StoreResult::kStored,
       {g_before[2], g_new}},
      {"deleted", {g_before[0], g_before[2]}, zor::StoreResult::kGone, {g_before[0], g_before[2]}},
  };
  for (const Case& c : cases) {
    WriteDatabase(g_before);
    zor::DbfTable table;
    ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table),
              zor::DbfOpenResult::kOk);
    // What the other station did, while this one filled in the correction.
    std::filesystem::rename(kPath, "elsewhere.dbf");
    WriteDatabase(c.now);
    EXPECT_EQ(zor::StoreCorrection(nullptr, table, kPath, 1, g_before[1], g_new, g_run), c.result)
        << c.what;
    zor::DbfClose(table);
    EXPECT_EQ(Stored(), c.after) << c.what;
    EXPECT_EQ(testsupport::ReadFile("elsewhere.dbf").size(),
              zor::DbfHeaderLength(zor::kLuscherFields) + 3 * kSize + 1)
        << c.what << ": the file the table had open is left alone";
  }
}

}  // namespace
