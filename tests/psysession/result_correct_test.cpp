#include "psysession/sitting/result_correct.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "busy_station.h"
#include "core/journal/audit_log.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "core/sittings/result_correction.h"
#include "psysession/register_list.h"
#include "psysession/sitting/stored_blank.h"
#include "session_fixture.h"
#include "stored_results.h"
#include "tests/support/files.h"

namespace {

using core::SittingTest;
using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kRight;
using sessiontest::Screens;
using sessiontest::Seen;

constexpr std::array kTests = {SittingTest::kLuscher, SittingTest::kVt3, SittingTest::kKmt};

// The companion row of a stored blank, read under its database.
core::BlankCompanion CompanionOf(SittingTest test, const std::string& id) {
  const sitting::ResultDatabase db = sitting::DatabaseOf(test);
  zor::DbfTable table;
  core::BlankCompanion found;
  if (zor::DbfOpen(db.path, db.layout, zor::DbfAccess::kRead, table) == zor::DbfOpenResult::kOk) {
    for (const auto& c : core::ReadCompanions(table)) {
      if (c && c->id == id) {
        found = *c;
        found.items = core::ReadItems(table, id);
      }
    }
    zor::DbfClose(table);
  }
  return found;
}

// Ivanov has a result of each kind; Petrova, the other respondent, one Lüscher blank and one
// self-test in the same tables.
class ResultCorrect : public sessiontest::SessionScreen {
 protected:
  void SetUp() override {
    Seed({sessiontest::Person("Иванов", "Пётр", "20100101"),
          sessiontest::Person("Петрова", "Анна", "20090505", core::Sex::kFemale)});
    for (const core::Respondent& r : Stored().respondents) {
      (r.surname == "Иванов"_cp ? ivanov_ : petrova_) = r;
    }
    const std::string sittingId = core::NewBlankId();
    for (std::size_t i = 0; i < kTests.size(); ++i) {
      ids_[i] = sessiontest::StoreResultFor(kTests[i], ivanov_, sittingId, static_cast<int>(i) + 1);
    }
    others_ = {sessiontest::StoreResultFor(SittingTest::kLuscher, petrova_, core::NewBlankId(), 1),
               sessiontest::StoreResultFor(SittingTest::kKmt, petrova_, core::NewBlankId(), 2)};
    for (std::size_t i = 0; i < kTests.size(); ++i) {
      before_[i] = CompanionOf(kTests[i], ids_[i]);
    }
  }

  // F4 on Ivanov, the surname made "Сидорова" and the sex female, the correction stored, then
  // `answer` to the question about the blanks.
  static void CorrectIvanov(char answer) {
    headless::Script keys;
    keys.Key(pc::key::F(4)).Text("Сидорова");
    keys.Keys({kDown, kDown, kDown, kDown, kRight, kEnter, Ascii('+'), Ascii(answer), kEsc});
    Run(keys, [] { psysession::RunRegister(); });
  }
  core::Respondent StoredIvanov() const {
    for (const core::Respondent& r : Stored().respondents) {
      if (r.id == ivanov_.id) return r;
    }
    return {};
  }
  core::Respondent Corrected() const {
    core::Respondent r = ivanov_;
    r.surname = "Сидорова"_cp;
    r.sex = core::Sex::kFemale;
    return r;
  }
  // Every file the correction may change.
  static std::string Files() {
    std::string all;
    for (SittingTest test : kTests) {
      const std::string path = sitting::DatabaseOf(test).path;
      all += testsupport::ReadFile(path) + testsupport::ReadFile(core::CompanionBlanksPath(path));
    }
    return all + testsupport::ReadFile(core::kSittingsFileName) +
           testsupport::ReadFile(core::kAuditLogName);
  }
  // Ivanov's results hold the corrected data, as a sitting would have stored them for them, and
  // keep their identities, times and answers' rows; Petrova's are as they were.
  void ExpectCorrected() const {
    for (std::size_t i = 0; i < kTests.size(); ++i) {
      EXPECT_EQ(sitting::StoredRecord(kTests[i], ids_[i]),
                sessiontest::RecordFor(kTests[i], Corrected()))
          << i;
      core::BlankCompanion now = CompanionOf(kTests[i], ids_[i]);
      EXPECT_NE(now.corrected, 0) << i;
      now.corrected = 0;
      EXPECT_EQ(now, before_[i]) << i;
    }
    EXPECT_EQ(sitting::StoredRecord(SittingTest::kLuscher, others_[0]),
              sessiontest::RecordFor(SittingTest::kLuscher, petrova_));
    EXPECT_EQ(sitting::StoredRecord(SittingTest::kKmt, others_[1]),
              sessiontest::RecordFor(SittingTest::kKmt, petrova_));
    // One record per blank, the old ones packed out.
    for (const auto& [test, records] :
         {std::pair{SittingTest::kLuscher, 2U}, std::pair{SittingTest::kVt3, 1U},
          std::pair{SittingTest::kKmt, 2U}}) {
      const sitting::ResultDatabase db = sitting::DatabaseOf(test);
      zor::DbfTable table;
      ASSERT_EQ(zor::DbfOpen(db.path, db.layout, zor::DbfAccess::kRead, table),
                zor::DbfOpenResult::kOk);
      EXPECT_EQ(zor::DbfRecordsHeld(table), records);
      zor::DbfClose(table);
    }
    const std::string audit = testsupport::ReadFile(core::kAuditLogName);
    for (const std::string& id : ids_) {
      const std::size_t first = audit.find(id);
      EXPECT_NE(first, std::string::npos) << audit;
      EXPECT_EQ(audit.find(id, first + 1), std::string::npos) << audit;
    }
    EXPECT_EQ(audit.find("Сидоров"_cp), std::string::npos);
    EXPECT_TRUE(core::TakePendingCorrections().empty());
  }

  core::Respondent ivanov_, petrova_;
  std::array<std::string, kTests.size()> ids_;
  std::array<core::BlankCompanion, kTests.size()> before_;
  std::vector<std::string> others_;
};

TEST_F(ResultCorrect, PlusCorrectsEveryStoredResultOfTheRespondent) {
  CorrectIvanov('+');
  EXPECT_TRUE(Seen("Исправить данные и в 3 сохранённых бланках (+/-) ?"));
  EXPECT_TRUE(Seen("Люшера 1, Айзенка 1, коммуникабельность 1"));
  EXPECT_EQ(StoredIvanov(), Corrected());
  ExpectCorrected();
}

TEST_F(ResultCorrect, MinusLeavesEveryResultAsItWas) {
  const std::string before = Files();
  CorrectIvanov('-');
  EXPECT_TRUE(Seen("Исправить данные и в 3 сохранённых бланках (+/-) ?"));
  EXPECT_EQ(StoredIvanov(), Corrected());
  EXPECT_EQ(Files(), before);
}

// A change the results do not hold (the group) asks nothing about them.
TEST_F(ResultCorrect, AGroupChangeLeavesTheResults) {
  const std::string before = Files();
  headless::Script keys;
  keys.Key(pc::key::F(4)).Keys({kDown, kDown, kDown, kDown, kDown}).Text("9Б");
  keys.Keys({kEnter, Ascii('+'), kEsc});
  Run(keys, [] { psysession::RunRegister(); });
  EXPECT_EQ(pc::ToUtf8(StoredIvanov().group), "9Б");
  EXPECT_FALSE(Seen("сохранённых бланках"));
  EXPECT_EQ(Files(), before);
}

// A database another station holds is asked about as zor asks; given up, the results before it
// are corrected, it and those after it wait for the next start, which corrects them.
TEST_F(ResultCorrect, ABusyDatabaseGivenUpIsCorrectedAtTheNextStart) {
  const std::string kmtBefore = *sitting::StoredRecord(SittingTest::kKmt, ids_[2]);
  headless::Script keys;
  keys.Key(pc::key::F(4)).Text("Сидорова");
  keys.Keys({kDown, kDown, kDown, kDown, kRight, kEnter, Ascii('+'), Ascii('+')});
  keys.After(11000).Key(Ascii('-')).Keys({kEnter, kEsc});
  headless::Install(keys);
  Screens().clear();
  sessiontest::Busy() = {"сохранённых бланках", {}, false};
  pc::SetTickHandler(sessiontest::BusyStationTick);
  headless::Run([] { psysession::RunRegister(); });
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_TRUE(sessiontest::Busy().held);
  EXPECT_TRUE(Seen("Файл kmttest.dbf занят на другой станции! Ещё раз (+/-) ?"));
  EXPECT_TRUE(Seen("Остальные будут исправлены при следующем запуске."));
  EXPECT_EQ(sitting::StoredRecord(SittingTest::kVt3, ids_[1]),
            sessiontest::RecordFor(SittingTest::kVt3, Corrected()));
  EXPECT_EQ(sitting::StoredRecord(SittingTest::kKmt, ids_[2]), kmtBefore);

  sitting::FinishCorrections();
  ExpectCorrected();
}

std::size_t g_stopAt = 0;
void StopAt(std::size_t place) {
  if (place == g_stopAt) _exit(0);
}

// Killed before the second blank: the first is corrected, the others as they were; the next
// start corrects the rest, each event written once.
TEST_F(ResultCorrect, AKilledCorrectionIsFinishedAtTheNextStart) {
  const std::vector<core::BlankToCorrect> blanks = sitting::StoredResultsOf(ivanov_.id);
  ASSERT_EQ(blanks.size(), kTests.size());
  const std::string vt3Before = *sitting::StoredRecord(SittingTest::kVt3, ids_[1]);
  g_stopAt = 1;
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    core::SetCorrectionStepHook(StopAt);
    headless::Install(headless::Script().Key(Ascii('+')));
    headless::Run([&] { sitting::OfferResultCorrection(ivanov_, Corrected()); });
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(sitting::StoredRecord(SittingTest::kLuscher, ids_[0]),
            sessiontest::RecordFor(SittingTest::kLuscher, Corrected()));
  EXPECT_EQ(sitting::StoredRecord(SittingTest::kVt3, ids_[1]), vt3Before);

  sitting::FinishCorrections();
  ExpectCorrected();
}

}  // namespace
