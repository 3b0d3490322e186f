#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <string>

#include "busy_station.h"
#include "core/journal/audit_log.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/result_deletion.h"
#include "core/sittings/sitting_table.h"
#include "psysession/register_list.h"
#include "psysession/sitting/result_delete.h"
#include "psysession/sitting/stored_blank.h"
#include "session_fixture.h"
#include "stored_results.h"
#include "tests/support/files.h"

namespace {

using pc::key::Ascii;
using pc::key::kDel;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using sessiontest::Seen;

// The results stored for the respondent, in the order of their sittings rows.
constexpr std::array kTests = {core::SittingTest::kLuscher, core::SittingTest::kVt3,
                               core::SittingTest::kKmt};

class CardDelete : public sessiontest::SessionScreen {
 protected:
  void SetUp() override {
    Seed({sessiontest::Person("Иванов", "Пётр", "20100101")});
    who_ = Stored().respondents.front().id;
    const std::string sittingId = core::NewBlankId();
    for (std::size_t i = 0; i < kTests.size(); ++i) {
      ids_[i] = sessiontest::StoreResultFor(kTests[i], Stored().respondents.front(), sittingId,
                                            static_cast<int>(i) + 1);
    }
  }

  // The register's card of the respondent, the cursor `down` lines on, Del, the answer.
  static headless::Script DeleteKeys(int down, char answer) {
    headless::Script keys;
    keys.Text("ив").Key(kEnter);
    for (int i = 0; i < down; ++i) keys.Key(kDown);
    keys.Key(kDel).Key(Ascii(answer));
    return keys;
  }
  std::vector<std::string> Listed() const {
    std::vector<std::string> blanks;
    for (const core::SittingRow& row :
         core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent, who_,
                               nullptr)
             .rows) {
      blanks.push_back(row.blank);
    }
    return blanks;
  }
  // Every file of the folder the deletion may change.
  static std::string Files() {
    std::string all;
    for (core::SittingTest test : kTests) {
      const std::string path = sitting::DatabaseOf(test).path;
      all += testsupport::ReadFile(path) + testsupport::ReadFile(core::CompanionBlanksPath(path));
    }
    return all + testsupport::ReadFile(core::kSittingsFileName) +
           testsupport::ReadFile(core::kAuditLogName);
  }

  std::string who_;
  std::array<std::string, kTests.size()> ids_;
};

// Each kind of result, deleted from the card: gone from its database and its companion rows,
// no longer listed in sittings.dbf nor on the card, the others kept, the event in the audit log.
TEST_F(CardDelete, DeletesTheResultUnderTheCursor) {
  for (std::size_t i = 0; i < kTests.size(); ++i) {
    if (i > 0) {
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::filesystem::remove_all(entry.path());
      }
      SetUp();
    }
    const std::string gone = ids_[i];
    const std::string line = sitting::FiguresOf(kTests[i], *sitting::StoredRecord(kTests[i], gone));
    headless::Script keys = DeleteKeys(static_cast<int>(i), '+');
    keys.Keys({kEsc, kEsc, kEsc});
    Run(keys, [] { psysession::RunRegister(); });
    EXPECT_TRUE(Seen("Будет удален результат теста (+/-) ?"));
    EXPECT_FALSE(sitting::StoredRecord(kTests[i], gone)) << i;
    const std::string path = sitting::DatabaseOf(kTests[i]).path;
    EXPECT_EQ(testsupport::ReadFile(core::CompanionBlanksPath(path)).find(gone), std::string::npos);
    std::vector<std::string> kept(ids_.begin(), ids_.end());
    kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(i));
    EXPECT_EQ(Listed(), kept) << i;
    for (std::size_t k = 0; k < kTests.size(); ++k) {
      EXPECT_EQ(sitting::StoredRecord(kTests[k], ids_[k]).has_value(), k != i) << i << ' ' << k;
    }
    const std::string audit = testsupport::ReadFile(core::kAuditLogName);
    EXPECT_NE(audit.find("blank-deleted"), std::string::npos) << audit;
    EXPECT_NE(audit.find(gone), std::string::npos) << audit;
    const std::vector<std::string> card = sessiontest::LastScreenWith("Пройденные");
    std::string shown;
    for (const std::string& row : card) shown += row + "\n";
    EXPECT_EQ(shown.find(pc::ToUtf8(line)), std::string::npos) << shown;
    EXPECT_TRUE(core::TakePendingDeletions().empty());
  }
}

// "-" to the question leaves every file as it was.
TEST_F(CardDelete, MinusKeepsTheResult) {
  const std::string before = Files();
  headless::Script keys = DeleteKeys(2, '-');
  keys.Keys({kEsc, kEsc, kEsc});
  Run(keys, [] { psysession::RunRegister(); });
  EXPECT_TRUE(Seen("Будет удален результат теста (+/-) ?"));
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(Listed().size(), kTests.size());
}

// A database another station holds is asked about as zor asks; given up, nothing changes and
// no deletion is left for the next start.
TEST_F(CardDelete, ABusyDatabaseIsAskedAboutAndGivenUp) {
  const std::string before = Files();
  headless::Script keys = DeleteKeys(2, '+');
  keys.After(11000).Key(Ascii('-')).Keys({kEsc, kEsc, kEsc});
  headless::Install(keys);
  sessiontest::Screens().clear();
  sessiontest::Busy() = {"Будет удален результат", {}, false};
  pc::SetTickHandler(sessiontest::BusyStationTick);
  headless::Run([] { psysession::RunRegister(); });
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_TRUE(sessiontest::Busy().held);
  EXPECT_TRUE(Seen("Файл kmttest.dbf занят на другой станции! Ещё раз (+/-) ?"));
  EXPECT_FALSE(Seen("Результат не удалён"));
  EXPECT_EQ(Files(), before);
  EXPECT_TRUE(sitting::StoredRecord(core::SittingTest::kKmt, ids_[2]));
  EXPECT_TRUE(core::TakePendingDeletions().empty());
}

// The card reads each result under a shared hold: a database another station holds for a
// change is asked about as zor asks, and once it is let go the card shows the result.
TEST_F(CardDelete, TheCardAsksAboutABusyDatabaseItReads) {
  headless::Script keys;
  keys.Text("ив").Key(kEnter).After(11000).Key(Ascii('+')).Keys({kEsc, kEsc, kEsc});
  headless::Install(keys);
  sessiontest::Screens().clear();
  sessiontest::Busy() = {"Иванов", {}, false};
  pc::SetTickHandler(sessiontest::BusyStationTick);
  headless::Run([] { psysession::RunRegister(); });
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_TRUE(sessiontest::Busy().held);
  EXPECT_TRUE(Seen("Файл kmttest.dbf занят на другой станции! Ещё раз (+/-) ?"));
  EXPECT_FALSE(Seen("результат не найден"));
}

core::DeletionStep g_stopAt = core::DeletionStep::kErase;
void StopAt(core::DeletionStep step) {
  if (step == g_stopAt) _exit(0);
}

// A deletion killed before either step: the tables are as they were until the next start, or
// the result is out of its database and still listed; the next start finishes it either way,
// its event written once.
TEST_F(CardDelete, AKilledDeletionIsFinishedAtTheNextStart) {
  for (const core::DeletionStep step : {core::DeletionStep::kErase, core::DeletionStep::kUnlist}) {
    if (step != core::DeletionStep::kErase) {
      for (const auto& entry : std::filesystem::directory_iterator(".")) {
        std::filesystem::remove_all(entry.path());
      }
      SetUp();
    }
    const std::string before = Files();
    g_stopAt = step;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      core::SetDeletionStepHook(StopAt);
      sitting::DeleteStoredResult(core::SittingTest::kKmt, ids_[2]);
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const bool erased = step == core::DeletionStep::kUnlist;
    EXPECT_EQ(Files() == before, !erased);
    EXPECT_EQ(sitting::StoredRecord(core::SittingTest::kKmt, ids_[2]).has_value(), !erased);
    EXPECT_EQ(Listed().size(), kTests.size());

    sitting::FinishDeletions();
    EXPECT_FALSE(sitting::StoredRecord(core::SittingTest::kKmt, ids_[2]));
    EXPECT_EQ(Listed(), (std::vector<std::string>{ids_[0], ids_[1]}));
    const std::string audit = testsupport::ReadFile(core::kAuditLogName);
    const std::size_t first = audit.find(ids_[2]);
    EXPECT_NE(first, std::string::npos);
    EXPECT_EQ(audit.find(ids_[2], first + 1), std::string::npos) << audit;
    EXPECT_TRUE(core::TakePendingDeletions().empty());
  }
}

}  // namespace
