// The blank operations and the journal of their runs.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/record_log.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "zor/operations/blank_operations.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/screen.h"

namespace {

using pc::key::Ascii;
using pc::key::kEnter;
using pc::key::kEsc;

using zortest::KeepScreen;
using zortest::Screens;
using zortest::Seen;

// Reads the count from the header of the file on disk, so it shows what the operation really
// wrote. The checks are `EXPECT_EQ` because the fatal `ASSERT_EQ` cannot be used in a function
// that returns a value.
std::uint32_t StoredCount() {
  zor::DbfTable table;
  EXPECT_EQ(zor::DbfOpen("lustest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
                         zor::DbfAccess::kRead, table),
            zor::DbfOpenResult::kOk);
  const std::uint32_t count = table.header.recordCount;
  zor::DbfClose(table);
  return count;
}

// The form filled in, then `cards` Enters on the card screen, each after the glide before it.
headless::Script& LuscherRun(headless::Script& s, int cards) {
  // "+" accepts the form after the name. The keys are appended to the caller's script, so a test
  // can put keys before them and chain more after them.
  s.After(200).Text("Кузнецов Иван").Key(kEnter).Text("+").Gap(1500);
  for (int k = 0; k < cards; ++k) {
    s.Key(kEnter);
  }
  return s;
}

// Log writes that find the disk full.
const core::LogFileOps& FullDisk() {
  // Static, so the reference stays valid after the return. Only writing is replaced; syncing
  // remains the real operation.
  static const core::LogFileOps kFull = {
      .write = [](int, const void*, std::size_t) -> ssize_t {
        // The way POSIX `write` reports a full disk: -1 with the reason in `errno`.
        errno = ENOSPC;
        return -1;
      },
      .datasync = core::RealLogFileOps().datasync,
  };
  return kFull;
}

class RunJournalOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install(headless::Script());
    const std::string empty = zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13);
    // The stream is a temporary, closed at the end of this statement, so the empty database is
    // complete on disk before a test opens it. Starting from zero records, a count of 1 means that
    // the run stored its blank.
    std::ofstream("lustest.dbf", std::ios::binary)
        .write(empty.data(), static_cast<std::streamsize>(empty.size()));
  }
  // Also runs after a failed test, so a simulated full disk does not reach the next one.
  void TearDown() override { core::SetLogFileOps(nullptr); }
  void Start(const headless::Script& script) {
    zortest::StartScreen(script);
    Screens().clear();
    pc::SetTickHandler(KeepScreen);
  }
  testsupport::WorkInTempFolder folder_;
};

TEST_F(RunJournalOperations, StoredBlankLeavesNoJournal) {
  headless::Script s;
  Start(LuscherRun(s, 7).Key(Ascii('+')));
  EXPECT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_EQ(StoredCount(), 1U);
  // The journal serves only an unfinished run: once the blank is stored, no journal file may
  // remain.
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty());
  EXPECT_TRUE(headless::ScriptDone());
}

// An Esc confirmed says that the journal keeps the cards chosen, and it does.
TEST_F(RunJournalOperations, InterruptedRunKeepsItsJournal) {
  headless::Script s;
  // Three cards are chosen and four Escs follow. The journal ends with no cards, which fits three
  // Escs that each take one card back and a fourth that raises the question. '+' confirms it and
  // Enter dismisses the message.
  Start(LuscherRun(s, 3).Keys({kEsc, kEsc, kEsc, kEsc, Ascii('+'), kEnter}));
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_TRUE(Seen("Ввод прерван. В базу бланк не записан."));
  EXPECT_TRUE(Seen("Ответы сохранены и будут предложены при следующем запуске."));
  EXPECT_FALSE(Seen("Исправления потеряны!"));
  EXPECT_EQ(StoredCount(), 0U);
  std::vector<zor::FoundJournal> found = zor::TakeInterruptedJournals();
  // Fatal, because the lines below index the first element.
  ASSERT_EQ(found.size(), 1U);
  EXPECT_EQ(found[0].run.start.kind, zor::RunKind::kDatabaseAdd);
  // Together with the empty `cards` this tells a recorded list that is now empty from one that was
  // never recorded.
  EXPECT_TRUE(found[0].run.cardsRecorded);
  EXPECT_EQ(found[0].run.cards, "");
  EXPECT_EQ(found[0].run.stage, zor::RunStage::kFormDone);
  // The journals come back open, and the caller has to close them.
  core::CloseJournal(found[0].journal);
  EXPECT_TRUE(headless::ScriptDone());
}

// Where no journal can be written, the run says so once and goes on: the blank is stored.
TEST_F(RunJournalOperations, RunWithoutAJournalIsToldAndGoesOn) {
  // Set before the operation starts, so that its very first journal write fails.
  core::SetLogFileOps(&FullDisk());
  headless::Script s;
  // Dismisses the journal warning, which comes before the form. Without this key the Enter after
  // the name would be used up too early.
  s.Key(kEnter);
  Start(LuscherRun(s, 7).Key(Ascii('+')));
  EXPECT_TRUE(zor::AddBlank(zor::TestKind::kLuscher, false));
  EXPECT_TRUE(Seen("Ответы не удается записывать в журнал на диске !"));
  EXPECT_EQ(StoredCount(), 1U);
  // A journal file that was begun but could not be written must not be left behind either.
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty());
  EXPECT_TRUE(headless::ScriptDone());
}

// Without a journal nothing is kept, and the message says the answers are lost.
TEST_F(RunJournalOperations, InterruptedRunWithoutAJournalLosesItsAnswers) {
  core::SetLogFileOps(&FullDisk());
  headless::Script s;
  s.Key(kEnter);
  Start(LuscherRun(s, 3).Keys({kEsc, kEsc, kEsc, kEsc, Ascii('+'), kEnter}));
  EXPECT_FALSE(zor::AddBlank(zor::TestKind::kLuscher, false));
  // The counterpart of the interrupted run with a journal: exactly one of the two messages may
  // appear, depending on whether the answers were kept.
  EXPECT_TRUE(Seen("Ввод прерван. Исправления потеряны!"));
  EXPECT_FALSE(Seen("Ответы сохранены и будут предложены при следующем запуске."));
  EXPECT_EQ(StoredCount(), 0U);
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty());
  EXPECT_TRUE(headless::ScriptDone());
}

}  // namespace
