// The store of a vt3 result stopped dead at every write and sync of its journal, of Vt3.dbf and
// of the companion tables, as a kill leaves it; then the next start, itself stopped at each of
// its own steps, and the start after it: the result is stored once with its companion rows, or
// the run waits in its journal, never one without the other.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/record_log.h"
#include "core/journal/vt3_journal.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"
#include "screen_support.h"
#include "stored_companions.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/interrupted_run.h"
#include "vt3/flow/questionnaire.h"

namespace {

enum class StopMode : std::uint8_t { kBefore, kHalfway, kAfter };

// The operations are counted from the moment a test arms the stopper; the one numbered
// `stopAt` ends the process, before it acts, after half of its bytes or after it.
struct Stopper {
  int stopAt = 0;
  StopMode mode = StopMode::kBefore;
  int step = 0;
  bool armed = false;
  bool Now() { return armed && ++step == stopAt; }
};
Stopper g_stop;

constexpr int kStopped = 42;
constexpr int kThrough = 43;

// The stop: no destructor runs and no stream is flushed, files and locks go with the process.
[[noreturn]] void Die() {
  _exit(kStopped);
}

// A step without bytes of its own: stopped before or after it.
int StoppingStep(const std::function<int()>& step) {
  if (!g_stop.Now()) return step();
  if (g_stop.mode != StopMode::kBefore) step();
  Die();
}

const core::LogFileOps kStoppingLogOps = {
    .write =
        [](int fd, const void* data, std::size_t size) {
          if (!g_stop.Now()) return core::RealLogFileOps().write(fd, data, size);
          if (g_stop.mode == StopMode::kHalfway) core::RealLogFileOps().write(fd, data, size / 2);
          if (g_stop.mode == StopMode::kAfter) core::RealLogFileOps().write(fd, data, size);
          Die();
        },
    .datasync =
        [](int fd) { return StoppingStep([fd] { return core::RealLogFileOps().datasync(fd); }); },
};

ssize_t StoppingWrite(int fd, const void* data, std::size_t size, off_t at) {
  if (!g_stop.Now()) return zor::RealDbfFileOps().write(fd, data, size, at);
  if (g_stop.mode == StopMode::kHalfway) zor::RealDbfFileOps().write(fd, data, size / 2, at);
  if (g_stop.mode == StopMode::kAfter) zor::RealDbfFileOps().write(fd, data, size, at);
  Die();
}

const zor::DbfFileOps kStoppingFileOps = {
    .open = zor::RealDbfFileOps().open,
    .write = StoppingWrite,
    .sync = [](int fd) { return StoppingStep([fd] { return zor::RealDbfFileOps().sync(fd); }); },
    .truncate = zor::RealDbfFileOps().truncate,
    .close = zor::RealDbfFileOps().close,
    .remove = zor::RealDbfFileOps().remove,
    .link = zor::RealDbfFileOps().link,
    .rename = zor::RealDbfFileOps().rename,
    .lock = zor::RealDbfFileOps().lock,
    .unlock = zor::RealDbfFileOps().unlock,
};

vt3::TestRun RunOf(const char* surname, int noEvery) {
  vt3::TestRun run;
  run.respondent = {pc::ToCp866(surname), pc::ToCp866("ПЕТР"), "",
                    pc::ToCp866("ЗАВОД"), vt3::kMale,          75};
  for (int q = 1; q <= vt3::kQuestionCount; ++q) {
    run.answers[static_cast<std::size_t>(q - 1)] = q % noEvery == 0 ? vt3::kNo : vt3::kYes;
  }
  run.scores = vt3::ScoreAnswers(run.answers);
  return run;
}

// The companion a run of `run`'s answers gives, question q answered 500 + q ms after it was
// shown; the headless clock stands still, so that the run began and ended at its start.
core::BlankCompanion CompanionOf(const vt3::TestRun& run) {
  core::BlankCompanion blank{core::NewBlankId(),
                             headless::Options{}.calendarStart,
                             headless::Options{}.calendarStart,
                             core::StationName(),
                             0,
                             0,
                             {}};
  for (int q = 1; q <= vt3::kQuestionCount; ++q) {
    blank.items.push_back({static_cast<std::uint16_t>(q),
                           vt3::AnswerMark(run.answers[static_cast<std::size_t>(q - 1)]),
                           static_cast<std::uint32_t>(500 + q), 0, false});
  }
  return blank;
}

// What the table holds when the store meets it, each result with its companion or without.
struct Before {
  const char* what;
  std::vector<vt3::TestRun> runs;
  bool rows;
};

// Runs `work` in a child process; returns whether it was stopped.
bool StopsAt(int step, StopMode mode, const std::function<void()>& work) {
  const pid_t pid = fork();
  if (pid == 0) {
    g_stop = {step, mode, 0, false};
    core::SetLogFileOps(&kStoppingLogOps);
    zor::SetDbfFileOps(&kStoppingFileOps);
    core::SetCompanionWrite(StoppingWrite);
    work();
    _exit(kThrough);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) &&
              (WEXITSTATUS(status) == kStopped || WEXITSTATUS(status) == kThrough))
      << "the child ended with " << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == kStopped;
}

class StoreStops : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = dir_.Prefix() + "data/";
    run_ = RunOf("ИВАНОВ", 2);
    blank_ = CompanionOf(run_);
  }

  void Prepare(const Before& before) {
    std::filesystem::remove_all(data_);
    std::filesystem::create_directories(data_);
    headless::Install(headless::Script());
    ids_.clear();
    for (const vt3::TestRun& r : before.runs) {
      ids_.push_back(before.rows ? CompanionOf(r) : core::BlankCompanion{});
      ASSERT_EQ(vt3::AppendRunRecord(data_ + vt3::kResultsFileName, r, nullptr, ids_.back()).result,
                vt3::ResultAppend::kStored);
    }
    // The table as the runs before and this one leave it when stored without companions.
    const std::string want = dir_.Prefix() + "want/";
    std::filesystem::remove_all(want);
    std::filesystem::create_directories(want);
    for (const vt3::TestRun& r : before.runs) {
      vt3::AppendRunRecord(want + vt3::kResultsFileName, r, nullptr);
    }
    vt3::AppendRunRecord(want + vt3::kResultsFileName, run_, nullptr);
    want_ = testsupport::ReadFile(want + vt3::kResultsFileName);
  }

  // The run journaled, then stored with the stopper armed.
  void RunAndStore() const {
    headless::Install(headless::Script());
    vt3::Journal journal;
    ASSERT_TRUE(vt3::BeginJournal(data_, journal));
    for (int field = 1; field <= vt3::kRespondentFields; ++field) {
      vt3::RecordRespondent(&journal, run_.respondent, field);
    }
    for (const core::ItemRow& item : blank_.items) {
      vt3::RecordAnswer(&journal, item.item, run_.answers[item.item - 1U], item.ms);
    }
    g_stop.armed = true;
    vt3::StoreResult(data_, run_, blank_, &journal);
  }

  // A start of the program as far as its interrupted runs: a store begun is finished, a run
  // is taken up ("+").
  void NextStart() const {
    vt3test::Start(headless::Script().Keys({pc::key::Ascii('+'), pc::key::kEnter}));
    g_stop.armed = true;
    headless::Run([this] {
      vt3::TestRun run;
      bool inJournal = false;
      vt3::TakeUpInterruptedRun(data_, run, inJournal);
    });
  }

  // The result stored once after those before, with its companion; those before keep theirs;
  // no row is left over and no journal.
  void ExpectStoredOnce(const std::string& where) const {
    headless::Install(headless::Script());
    EXPECT_EQ(testsupport::ReadFile(data_ + vt3::kResultsFileName), want_) << where;
    const vt3test::StoredCompanions stored = vt3test::ReadStored(data_);
    ASSERT_EQ(stored.blanks.size(), ids_.size() + 1) << where;
    std::size_t rows = 0;
    std::size_t items = 0;
    for (std::size_t n = 0; n < ids_.size(); ++n) {
      const std::optional<core::BlankCompanion>& got = stored.blanks[n];
      EXPECT_EQ(got.has_value(), !ids_[n].id.empty()) << where;
      if (!got) continue;
      EXPECT_EQ(*got, ids_[n]) << where;
      ++rows;
      items += got->items.size();
    }
    const std::optional<core::BlankCompanion>& mine = stored.blanks.back();
    ASSERT_TRUE(mine) << where;
    // A run whose store had not begun is taken up, and stored with an identity of its own.
    core::BlankCompanion want = blank_;
    if (mine->id != blank_.id) {
      EXPECT_GE(mine->pauses, 1) << where;
      want.id = mine->id;
      want.pauses = mine->pauses;
    }
    EXPECT_EQ(*mine, want) << where;
    EXPECT_EQ(stored.blankRows, rows + 1) << where;
    EXPECT_EQ(stored.itemRows, items + blank_.items.size()) << where;
    EXPECT_TRUE(stored.counted) << where;
    EXPECT_TRUE(core::FindLogs(data_ + "vt3", "jnl").empty()) << where;
  }

  testsupport::WorkInTempFolder dir_;
  std::string data_;
  vt3::TestRun run_;
  core::BlankCompanion blank_;
  std::vector<core::BlankCompanion> ids_;
  std::string want_;
};

const Before kBefore[] = {
    {"no table", {}, true},
    {"two results with rows", {RunOf("ПЕТРОВ", 3), RunOf("СИДОРОВ", 5)}, true},
    {"the same result with its own row", {RunOf("ИВАНОВ", 2)}, true},
    {"a result of an older vt3 without rows", {RunOf("ПЕТРОВ", 3)}, false},
};

constexpr StopMode kModes[] = {StopMode::kBefore, StopMode::kHalfway, StopMode::kAfter};

TEST_F(StoreStops, AStoreStoppedAnywhereEndsStoredOnceWithItsRows) {
  for (const Before& before : kBefore) {
    bool stopped = true;
    for (int step = 1; stopped; ++step) {
      for (const StopMode mode : kModes) {
        const std::string where = std::string(before.what) + ", step " + std::to_string(step) +
                                  ", mode " + std::to_string(static_cast<int>(mode));
        Prepare(before);
        stopped = StopsAt(step, mode, [this] { RunAndStore(); });
        EXPECT_FALSE(StopsAt(0, StopMode::kBefore, [this] { NextStart(); })) << where;
        ExpectStoredOnce(where);
      }
    }
  }
}

// The next start stopped in its turn, at any of its steps: the start after it still ends with
// the result stored once.
TEST_F(StoreStops, AStoppedFinishIsFinishedByTheStartAfter) {
  const Before& before = kBefore[1];
  bool first = true;
  for (int step = 1; first; ++step) {
    bool second = true;
    for (int next = 1; second; ++next) {
      const std::string where =
          "step " + std::to_string(step) + ", then step " + std::to_string(next);
      Prepare(before);
      first = StopsAt(step, StopMode::kHalfway, [this] { RunAndStore(); });
      second = StopsAt(next, StopMode::kBefore, [this] { NextStart(); });
      EXPECT_FALSE(StopsAt(0, StopMode::kBefore, [this] { NextStart(); })) << where;
      ExpectStoredOnce(where);
    }
  }
}

}  // namespace
