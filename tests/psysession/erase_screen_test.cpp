/*
 * Erases a respondent through the register screen with scripted keys and compares the folder
 * before and after. The fixture leaves her traces in the register, the blank table and three
 * journals, beside a second person who must survive. A script opens her card, presses F8 and
 * answers the question; the tests then check the screens that were shown and the bytes on disk.
 * Files() takes whole snapshots for "nothing changed", and FilesWith() looks for a name in either
 * encoding for "nothing left". Both read the current directory, where the fixture puts its files.
 */
#include "psysession/erase_screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "core/journal/audit_log.h"
#include "core/journal/journal.h"
#include "core/journal/journal_blanks.h"
#include "core/records/blank_database.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/sittings/sitting_journal.h"
#include "core/store/blank_store.h"
#include "psysession/register_list.h"
#include "psysession/sitting/respondent_lock.h"
#include "session_fixture.h"
#include "tests/support/files.h"

namespace {

using pc::key::Ascii;
using pc::key::kEnter;
using pc::key::kEsc;
using sessiontest::Person;
using sessiontest::Seen;

constexpr char kSurname[] = "Щукина";
constexpr char kFullName[] = "Щукина Дарья Игоревна";
constexpr char kOther[] = "Яковлев Илья";

// Every blank has sex 'w' and all answers '+', whoever it names. The birth date is written as day,
// month and two digits of the year, and has to agree with the register's: "09.03.11" for 20110309.
zor::YampolskyBlank Blank(const char* name, const char* birth) {
  zor::YampolskyBlank b;
  std::strncpy(b.fullName, pc::ToCp866(name).c_str(), zor::kNameWidth);
  std::strcpy(b.birthDate, birth);
  std::strcpy(b.fillDate, "10.12.26");
  b.sex = 'w';
  std::memset(b.answers, '+', zor::kYampolskyQuestions);
  return b;
}

// Opens the table, which must already exist, and stores the blank with a fresh companion id. A
// failed assertion leaves only this helper, not the function that called it.
void StoreBlank(const zor::YampolskyBlank& blank) {
  std::string record(zor::yampolsky_record::kSize, ' ');
  zor::BlankToRecord(blank, record.data());
  zor::DbfTable table;
  const zor::BlankDatabase& db = zor::BlankDatabaseOf(zor::TestKind::kYampolsky);
  ASSERT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  const core::BlankCompanion companion{
      core::NewBlankId(), 1767000000, 1767000600, "st-2", 0, 0, {{1, '+', 900, 0, false}}};
  ASSERT_EQ(zor::StoreBlank(nullptr, table, record, companion), zor::StoreResult::kStored);
  zor::DbfClose(table);
}

// Every file of the folder, by its path, with its bytes.
std::map<std::string, std::string> Files() {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(".")) {
    // Folders are not recorded, so one left empty would not show in a comparison.
    if (entry.is_regular_file()) {
      files[entry.path().string()] = testsupport::ReadFile(entry.path().string());
    }
  }
  return files;
}

// The files whose bytes hold the text in CP866 or in UTF-8.
std::vector<std::string> FilesWith(std::string_view utf8) {
  std::vector<std::string> found;
  for (const auto& [path, bytes] : Files()) {
    // The text must stand in the bytes unbroken: a name split over the register's fields is not
    // found as a full name.
    if (bytes.find(pc::ToCp866(utf8)) != std::string::npos ||
        bytes.find(utf8) != std::string::npos) {
      found.push_back(path);
    }
  }
  return found;
}

class EraseScreen : public sessiontest::SessionScreen {
 protected:
  void SetUp() override {
    core::Respondent her = Person(kSurname, "Дарья", "20110309", core::Sex::kFemale, "5Б");
    her.patronymic = pc::ToCp866("Игоревна");
    Seed({her, Person("Яковлев", "Илья", "20100412")});
    testsupport::WriteFile(zor::BlankDatabaseOf(zor::TestKind::kYampolsky).fileName,
                           zor::MakeEmptyDbf(zor::kYampolskyFields, 2026, 12, 13));
    StoreBlank(Blank(kFullName, "09.03.11"));
    StoreBlank(Blank(kOther, "12.04.10"));
    // A run of hers, stopped at the first answer.
    zor::Journal journal;
    ASSERT_TRUE(
        zor::BeginJournal({zor::TestKind::kYampolsky, zor::RunKind::kDatabaseAdd, 0, {}}, journal));
    zor::RecordPersonal(&journal, zor::JournalFields(Blank(kFullName, "09.03.11")));
    zor::RecordAnswer(&journal, 1, '+', 3, 2500);
    // Closed with no end recorded, the journal stands for an interrupted run; the variable is then
    // free for the next one.
    core::CloseJournal(journal);
    // A sitting of hers, stopped inside its first test.
    const core::SittingStart sitting{
        sittingId_, Stored().respondents[0], "Коротко", {{core::SittingTest::kYampolsky, false}}};
    ASSERT_TRUE(core::BeginSittingJournal(sitting, journal));
    core::RecordTestBegun(&journal, 0, core::NewBlankId());
    core::CloseJournal(journal);
    // Test index 0 gives a file name numbered from one, ending in "-test1.jnl".
    ASSERT_TRUE(zor::BeginJournalAt(core::TestJournalStem(sitting.id, 0),
                                    {zor::TestKind::kYampolsky, zor::RunKind::kDatabaseAdd, 0, {}},
                                    journal));
    zor::RecordPersonal(&journal, zor::JournalFields(Blank(kFullName, "09.03.11")));
    core::CloseJournal(journal);
    // The register, the blank table and three journals, the same five the first test expects on
    // the list. This makes sure the later search for no files at all had something to find before
    // the erasure.
    ASSERT_EQ(FilesWith(kSurname).size(), 5u);
  }
  // Her card from the register (she comes first), F8, the list seen, then `answer`.
  static headless::Script Erasure(pc::KeyCode answer) {
    headless::Script script;
    script.Keys({kEnter, pc::key::F(8), kEnter, answer, kEnter});
    return script;
  }
  static void RunList(const headless::Script& script) {
    Run(script, [] { psysession::RunRegister(); });
  }
  const std::string sittingId_ = core::NewBlankId();
};

TEST_F(EraseScreen, ListsWhatWillBeRemovedAndAMinusLeavesEverything) {
  const std::map<std::string, std::string> before = Files();
  // After the minus she still has a card, so one Esc leaves it and another the register.
  RunList(Erasure(Ascii('-')).Keys({kEsc, kEsc}));
  EXPECT_TRUE(Seen("<F8>-удалить всё"));
  EXPECT_TRUE(Seen(" Будет удалено "));
  EXPECT_TRUE(Seen("./tyatest.dbf: бланков 1"));
  EXPECT_TRUE(Seen("./respondents.dbf: бланков 1"));
  EXPECT_TRUE(Seen("журнал теста ./zor.jnl"));
  EXPECT_TRUE(Seen("журнал теста ./sitting.jnl"));
  EXPECT_TRUE(Seen("журнал теста ./sitting-" + sittingId_ + "-test1.jnl"));
  EXPECT_TRUE(Seen("Удалить всё перечисленное безвозвратно? (+/-)"));
  EXPECT_TRUE(Seen("Ничего не удалено."));
  // A copy that can be changed: erasing the lock's entry proves that the file exists and takes it
  // out, so the rest can be compared byte for byte.
  std::map<std::string, std::string> after = Files();
  // The lock the erasure took stays behind, without a name in it.
  EXPECT_EQ(after.erase("./" + sitting::RespondentLockName(Stored().respondents[0].id)), 1u);
  EXPECT_EQ(after, before);
}

TEST_F(EraseScreen, APlusRemovesEveryTraceOfTheRespondentAndNothingElse) {
  // Both are read before the run, because afterwards index 0 is the other respondent.
  const std::string otherId = Stored().respondents[1].id;
  const std::string lock = sitting::RespondentLockName(Stored().respondents[0].id);
  // Her card goes with her, so a single Esc is enough here.
  RunList(Erasure(Ascii('+')).Key(kEsc));
  EXPECT_TRUE(Seen(" Удалено "));
  // The lock the erasure took while it ran goes with her.
  EXPECT_TRUE(Seen("удалено: блокировка тестирования ./sitting-"));
  EXPECT_FALSE(std::filesystem::exists(lock));
  EXPECT_TRUE(Seen("удалено из ./tyatest.dbf: бланков 1"));
  EXPECT_TRUE(Seen("удалено из ./respondents.dbf: бланков 1"));
  EXPECT_TRUE(Seen("удалено: журнал теста ./"));
  EXPECT_EQ(FilesWith(kSurname), std::vector<std::string>{});
  EXPECT_EQ(FilesWith("Дарья Игоревна"), std::vector<std::string>{});
  // The other respondent keeps his entry and his blank, and the list shows him alone.
  ASSERT_EQ(Stored().respondents.size(), 1u);
  EXPECT_EQ(Stored().respondents[0].id, otherId);
  // Only the blank holds surname and name side by side; the register keeps them in separate fields
  // and so is not in the result.
  EXPECT_EQ(FilesWith(kOther), std::vector<std::string>{"./tyatest.dbf"});
  const std::vector<std::string> rows = sessiontest::LastScreenWith("Всего: 1");
  EXPECT_FALSE(rows.empty());
  // The erasure leaves its event, not the person.
  EXPECT_NE(testsupport::ReadFile(core::kAuditLogName).find("person-erased"), std::string::npos);
}

// Refused before anything is listed: a respondent being tested on another station, and a
// register that is damaged (here in another code page), which is never written.
TEST_F(EraseScreen, TheErasureIsRefusedWhileTestedElsewhereOrWithADamagedRegister) {
  struct Case {
    bool tested;
    const char* told;
  };
  const Case cases[] = {{true, "Испытуемого тестируют на другой станции: удалять нельзя."},
                        {false, "Регистр повреждён, удалять из него нельзя:"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.told);
    sitting::RespondentLock lock;
    // Kept to restore the register after each case, so that damage does not reach a later one.
    const std::string register_ = testsupport::ReadFile(core::kRegisterFileName);
    if (c.tested) {
      // The test itself takes the lock and thereby plays the other station.
      ASSERT_EQ(sitting::LockRespondent(Stored().respondents[0].id, lock),
                sitting::RespondentLockResult::kHeld);
    } else {
      std::string damaged = register_;
      damaged[zor::kDbfCodePageByte] = '\x65';
      testsupport::WriteFile(core::kRegisterFileName, damaged);
    }
    // Taken after the lock or the damage, so that a difference can come only from the run.
    const std::map<std::string, std::string> before = Files();
    // No answer key is sent, as the question must not come up; the second Enter closes the
    // refusal.
    RunList(headless::Script().Keys({kEnter, pc::key::F(8), kEnter, kEsc, kEsc}));
    sitting::ReleaseRespondent(lock);
    EXPECT_TRUE(Seen(c.told));
    EXPECT_FALSE(Seen(" Будет удалено "));
    EXPECT_EQ(Files(), before);
    testsupport::WriteFile(core::kRegisterFileName, register_);
  }
}

}  // namespace
