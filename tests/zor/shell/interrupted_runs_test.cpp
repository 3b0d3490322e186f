#include "zor/shell/interrupted_runs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/journal/record_log.h"
#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/screen.h"

namespace {

namespace fs = std::filesystem;
using pc::key::Ascii;
using pc::key::kEnter;
using pc::key::kEsc;

constexpr const char* kAside = "zor-aside-20261213-120000.jnl";

using zortest::KeepScreen;
using zortest::Screens;
using zortest::Seen;

std::string LuscherRecord(const char* name, const char* order) {
  zor::LuscherBlank blank;
  std::strcpy(blank.fullName, pc::ToCp866(name).c_str());
  std::strcpy(blank.birthDate, "  .  .  ");
  std::strcpy(blank.fillDate, "13.12.26");
  std::memcpy(blank.cardOrder, order, zor::kLuscherCards);
  std::string record(zor::luscher_record::kSize, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

std::vector<std::string> StoredLuscher() {
  std::vector<std::string> stored;
  zor::DbfTable table;
  EXPECT_EQ(zor::DbfOpen("lustest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
                         zor::DbfAccess::kRead, table),
            zor::DbfOpenResult::kOk);
  std::string record(zor::luscher_record::kSize, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    EXPECT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    stored.push_back(record);
  }
  zor::DbfClose(table);
  return stored;
}

class InterruptedRuns : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install(headless::Script());
    const std::string empty = zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13);
    std::ofstream("lustest.dbf", std::ios::binary)
        .write(empty.data(), static_cast<std::streamsize>(empty.size()));
  }
  void Start(const headless::Script& script) {
    zortest::StartScreen(script);
    zortest::FillPattern();
    before_ = zortest::TakeSnapshot();
    Screens().clear();
    pc::SetTickHandler(KeepScreen);
  }
  // A Lüscher blank being added from the database menu, `cards` chosen so far.
  static void LeaveLuscherRun(const char* cards) {
    zor::Journal j;
    ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kDatabaseAdd, 0, {}}, j));
    zor::RecordPersonal(
        &j, std::vector<std::string>{pc::ToCp866("Кузнецов Иван"), "  .  .  ", "13.12.26", "m"});
    zor::RecordStage(&j, zor::RunStage::kFormDone);
    zor::RecordCards(&j, cards, 500);
    core::CloseJournal(j);
  }
  testsupport::WorkInTempFolder folder_;
  zortest::Snapshot before_;
};

// With no journal, or only journals that another zor holds, nothing is drawn or asked.
TEST_F(InterruptedRuns, NothingToTakeUpLeavesTheScreenAlone) {
  Start(headless::Script());
  zor::TakeUpInterruptedRuns();
  EXPECT_EQ(zortest::TakeSnapshot(), before_);

  zor::Journal held;
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kSimpleRun, 0, {}}, held));
  zor::RecordCards(&held, "012", 500);
  Start(headless::Script());
  zor::TakeUpInterruptedRuns();
  EXPECT_EQ(zortest::TakeSnapshot(), before_);
  EXPECT_TRUE(fs::exists(held.log.path));
  core::CloseJournal(held);
}

// A file that is no journal of zor, and a run damaged in its first record after the begin
// (one byte of its personal data changed): set aside with the message, kept as they were.
TEST_F(InterruptedRuns, UnreadableJournalIsSetAside) {
  LeaveLuscherRun("035");
  std::string damaged = testsupport::ReadFile("zor.jnl");
  damaged[30] = static_cast<char>(damaged[30] ^ 0x01);
  for (const std::string& bytes : {std::string("not a journal of zor"), damaged}) {
    testsupport::WriteFile("zor.jnl", bytes);
    Start(headless::Script().Key(kEnter));
    zor::TakeUpInterruptedRuns();
    EXPECT_TRUE(Seen(std::string("Журнал не читается, он в ") + kAside));
    EXPECT_FALSE(fs::exists("zor.jnl"));
    EXPECT_EQ(testsupport::ReadFile(kAside), bytes);
    EXPECT_TRUE(headless::ScriptDone());
    fs::remove(kAside);
  }
}

// "-" asks once more; "-" to that goes back to the offer; "-" and "+" set the run aside.
TEST_F(InterruptedRuns, RunIsSetAsideOnlyWhenThatIsConfirmed) {
  LeaveLuscherRun("035");
  Start(headless::Script().Keys({Ascii('-'), Ascii('-'), Ascii('-'), Ascii('+'), kEnter}));
  zor::TakeUpInterruptedRuns();
  EXPECT_TRUE(Seen("Прерванное тестирование"));
  EXPECT_TRUE(Seen("Тест ЛЮШЕРА, заполнение бланка"));
  EXPECT_TRUE(Seen("Испытуемый: Кузнецов Иван"));
  EXPECT_TRUE(Seen("Выбрано карточек: 3 из 8"));
  EXPECT_TRUE(Seen("Последний ответ: 13.12.26 12:00"));
  EXPECT_TRUE(Seen("Продолжим тестирование (+/-) ?"));
  EXPECT_TRUE(Seen("Отложим тест, сохранив его ответы (+/-) ?"));
  EXPECT_TRUE(Seen(std::string("Ответы отложены в файл ") + kAside));
  EXPECT_FALSE(fs::exists("zor.jnl"));
  EXPECT_TRUE(fs::exists(kAside));
  EXPECT_TRUE(StoredLuscher().empty());
  EXPECT_TRUE(headless::ScriptDone());
}

// "+" goes on in the database menu with the cards chosen before; the blank is stored and the
// journal goes.
TEST_F(InterruptedRuns, RunTakenUpIsFinishedAndStored) {
  LeaveLuscherRun("03571");
  // Two cards more, the last goes down by itself; the choice confirmed; the menu left.
  Start(headless::Script()
            .Key(Ascii('+'))
            .Gap(1500)
            .Keys({kEnter, kEnter, Ascii('+')})
            .Gap(100)
            .Keys({kEsc, Ascii('+')}));
  zor::TakeUpInterruptedRuns();
  EXPECT_TRUE(Seen("Меню работы с базами."));
  EXPECT_TRUE(Seen("Выбор карточек."));
  EXPECT_EQ(StoredLuscher(), std::vector<std::string>{LuscherRecord("Кузнецов Иван", "03571246")});
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty());
  EXPECT_TRUE(headless::ScriptDone());
}

TEST_F(InterruptedRuns, DamagedJournalSaysWhatItRecovered) {
  LeaveLuscherRun("0357");
  std::ofstream("zor.jnl", std::ios::app) << "\x05\x0b";  // a record torn in its frame
  Start(headless::Script().Keys({Ascii('-'), Ascii('+'), kEnter}));
  zor::TakeUpInterruptedRuns();
  EXPECT_TRUE(Seen("Журнал был поврежден, восстановлено ответов: 4"));
  EXPECT_TRUE(Seen("Выбрано карточек: 4 из 8"));
  EXPECT_TRUE(headless::ScriptDone());
}

// A store that had begun is finished without a question.
TEST_F(InterruptedRuns, BegunStoreIsFinished) {
  zor::Journal j;
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kDatabaseAdd, 0, {}}, j));
  zor::RecordCards(&j, "76543210", 500);
  const std::string record = LuscherRecord("Сидорова Анна", "76543210");
  ASSERT_TRUE(zor::RecordStoring(j, 0, record, {}));
  core::CloseJournal(j);
  Start(headless::Script().Key(kEnter));
  zor::TakeUpInterruptedRuns();
  EXPECT_TRUE(Seen("Запись прерванного бланка в базу завершена."));
  EXPECT_EQ(StoredLuscher(), std::vector<std::string>{record});
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty());
  EXPECT_TRUE(headless::ScriptDone());
}

// A correction whose stored blank has gone from the file is set aside, not stored.
TEST_F(InterruptedRuns, CorrectionOfABlankNoLongerStoredIsSetAside) {
  zor::Journal j;
  ASSERT_TRUE(zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kCorrection, 0,
                                 LuscherRecord("Сидорова Анна", "76543210")},
                                j));
  zor::RecordCards(&j, "765", 500);
  core::CloseJournal(j);
  Start(headless::Script().Keys({Ascii('+'), kEnter, kEsc, Ascii('+')}));
  zor::TakeUpInterruptedRuns();
  EXPECT_TRUE(Seen("Тест ЛЮШЕРА, исправление бланка"));
  EXPECT_TRUE(Seen("Испытуемый: Сидорова Анна"));
  EXPECT_TRUE(Seen("Исправляемый бланк в базе изменен или удален !"));
  EXPECT_TRUE(fs::exists(kAside));
  EXPECT_TRUE(StoredLuscher().empty());
  EXPECT_TRUE(headless::ScriptDone());
}

// A correction taken up again: the card screen with the cards kept so far, the rest chosen
// anew, and the corrected blank stored in place of the one it started from.
TEST_F(InterruptedRuns, CorrectionTakenUpReplacesItsStoredBlank) {
  const std::string first = LuscherRecord("Первый", "01234567");
  const std::string corrected = LuscherRecord("Сидорова Анна", "76543210");
  const std::string last = LuscherRecord("Третий", "12345670");
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen("lustest.dbf", zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
                         zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  for (const std::string* r : {&first, &corrected, &last}) {
    ASSERT_EQ(zor::DbfAppendRecord(table, r->data()), 0);
  }
  zor::DbfClose(table);
  zor::Journal j;
  ASSERT_TRUE(
      zor::BeginJournal({zor::TestKind::kLuscher, zor::RunKind::kCorrection, 1, corrected}, j));
  zor::RecordStage(&j, zor::RunStage::kFormDone);
  zor::RecordStage(&j, zor::RunStage::kSheetOpened);
  zor::RecordCards(&j, "765", 500);
  core::CloseJournal(j);
  // Four cards from the left, the last by itself; the choice and the correction confirmed.
  Start(headless::Script()
            .Key(Ascii('+'))
            .Gap(1500)
            .Keys({kEnter, kEnter, kEnter, kEnter, Ascii('+'), Ascii('+')})
            .Gap(100)
            .Keys({kEsc, Ascii('+')}));
  zor::TakeUpInterruptedRuns();
  EXPECT_TRUE(Seen("Исправление выбора карточек."));
  EXPECT_TRUE(Seen("Запишем исправления (+/-) ?"));
  EXPECT_EQ(StoredLuscher(),
            (std::vector<std::string>{first, last, LuscherRecord("Сидорова Анна", "76501234")}));
  EXPECT_TRUE(core::FindLogs("zor", "jnl").empty());
  EXPECT_TRUE(headless::ScriptDone());
}

}  // namespace
