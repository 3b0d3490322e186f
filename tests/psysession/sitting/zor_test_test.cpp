#include "psysession/sitting/zor_test.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_database.h"
#include "core/records/blank_fields.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "sitting_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/operations/blank_operations.h"
#include "zor/settings/settings.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;
using pc::key::kRight;

core::Respondent Kim() {
  core::Respondent who;
  who.id = "5a6b7c8d-9e0f-4a1b-8c2d-3e4f5a6b7c8d";
  who.surname = "Ким"_cp;
  who.name = "Ольга"_cp;
  who.patronymic = "Петровна"_cp;
  who.birth = "19910305";
  who.sex = core::Sex::kFemale;
  return who;
}

// zor's form filled for Kim as a psychologist types it.
void TypeForm(headless::Script& script) {
  script.Text("Ким Ольга Петровна").Key(kDown).Text("050391");
  script.Keys({kDown, kDown, kRight, kEnter}).Text("+");
}

// The answers of a sheet: the keys chosen, then the answers of every question in turn.
std::string AnswerSheet(headless::Script& script, std::size_t questions) {
  script.Keys({Ascii('a'), Ascii('l')});
  std::string marks;
  for (std::size_t q = 0; q < questions; ++q) {
    const bool yes = q % 7 < 3;
    script.Key(Ascii(yes ? 'a' : 'l'));
    marks += yes ? '+' : '-';
  }
  return marks;
}

// The Lüscher cards: seven chosen one after another, the choice confirmed.
void ChooseCards(headless::Script& script) {
  script.Gap(1000).Keys({kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, kEnter, Ascii('+')});
}

std::vector<std::string> Records(zor::TestKind test) {
  const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
  zor::DbfTable table;
  std::vector<std::string> records;
  if (zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kRead, table) !=
      zor::DbfOpenResult::kOk) {
    return records;
  }
  std::string record(db.layout.recordLength, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    EXPECT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    records.push_back(record);
  }
  zor::DbfClose(table);
  return records;
}

// The companions of the database's records, each with its item rows.
std::vector<std::optional<core::BlankCompanion>> Companions(zor::TestKind test) {
  const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
  zor::DbfTable table;
  EXPECT_EQ(zor::DbfOpen(db.fileName, db.layout, zor::DbfAccess::kRead, table),
            zor::DbfOpenResult::kOk);
  EXPECT_EQ(zor::DbfHoldForReading(table), zor::DbfHold::kHeld);
  auto companions = core::ReadCompanions(table);
  for (auto& companion : companions) {
    if (companion) {
      companion->items = core::ReadItems(table, companion->id);
    }
  }
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return companions;
}

class ZorTestInSitting : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;
};

struct Case {
  zor::TestKind kind;
  core::SittingTest test;
  std::size_t questions;  // 0: the colour cards
};
constexpr Case kCases[] = {
    {zor::TestKind::kYampolsky, core::SittingTest::kYampolsky, zor::kYampolskyQuestions},
    {zor::TestKind::kLeary, core::SittingTest::kLeary, zor::kLearyStatements},
    {zor::TestKind::kLuscher, core::SittingTest::kLuscher, 0},
};

// The same respondent and the same answers give the record zor's own simple run stores, byte
// for byte, the blank with the identity the sitting chose and a row per answer; no form and no
// results are shown, and the test's journal is gone once the blank is stored.
TEST_F(ZorTestInSitting, TheRecordIsTheOneZorStoresForTheSameDataAndAnswers) {
  for (const Case& c : kCases) {
    sittingtest::EmptyDatabase(c.kind);
    headless::Script zorKeys;
    zorKeys.Key(kEnter);  // the instruction
    if (c.kind == zor::TestKind::kLeary) {
      // The kind of rating, the rater and the rated, the birth date, the sex.
      zorKeys.Key(kDown).Text("Ким Ольга Петровна").Key(kDown).Text("Ким Ольга Петровна");
      zorKeys.Key(kDown).Text("050391").Keys({kDown, kDown, kRight, kEnter}).Text("+");
    } else {
      TypeForm(zorKeys);
    }
    std::string marks;
    if (c.questions == 0) {
      ChooseCards(zorKeys);
    } else {
      marks = AnswerSheet(zorKeys, c.questions);
    }
    zorKeys.Keys({kEnter, kEsc, kEsc, kEsc});
    sittingtest::Start(zorKeys);
    ASSERT_TRUE(zor::AddBlank(c.kind, true));

    headless::Script sittingKeys;
    sittingKeys.Key(kEnter);
    if (c.questions == 0) {
      ChooseCards(sittingKeys);
    } else {
      EXPECT_EQ(AnswerSheet(sittingKeys, c.questions), marks);
    }
    if (c.questions != 0) {
      sittingKeys.Key(kEnter);
    }
    sittingtest::Start(sittingKeys);
    const std::string id = core::NewBlankId();
    const sitting::TestRun run{1, c.test, false, id, "sitting-test"};
    EXPECT_EQ(sitting::RunZorTest(Kim(), run, nullptr), sitting::RunEnd::kStored);
    EXPECT_FALSE(zortest::Seen("Занесение анкетных данных")) << headless::ScreenText();
    EXPECT_FALSE(zortest::Seen("Результаты теста"));
    EXPECT_TRUE(headless::ScriptDone());
    EXPECT_FALSE(std::filesystem::exists("sitting-test.jnl"));

    const std::vector<std::string> records = Records(c.kind);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], records[0]);
    const auto companions = Companions(c.kind);
    ASSERT_EQ(companions.size(), 2u);
    ASSERT_TRUE(companions[1]);
    EXPECT_EQ(companions[1]->id, id);
    EXPECT_EQ(companions[1]->items.size(), c.questions == 0 ? zor::kLuscherCards : c.questions);
  }
}

// zor's form takes a two-digit year to the last hundred years; the register's birth date is
// stored as it stands, also for a respondent born before them.
TEST_F(ZorTestInSitting, TheBirthDateIsTheRegistersWhateverItsCentury) {
  sittingtest::EmptyDatabase(zor::TestKind::kLuscher);
  headless::Script keys;
  keys.Key(kEnter);
  ChooseCards(keys);
  sittingtest::Start(keys);
  core::Respondent who = Kim();
  who.birth = "19250305";
  const sitting::TestRun run{1, core::SittingTest::kLuscher, false, core::NewBlankId(), "t"};
  ASSERT_EQ(sitting::RunZorTest(who, run, nullptr), sitting::RunEnd::kStored);
  const std::vector<std::string> records = Records(zor::TestKind::kLuscher);
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].substr(zor::luscher_record::kBirthDate, 8), "19250305");
  EXPECT_EQ(records[0].substr(zor::luscher_record::kFullName, 40),
            std::string("Ким Ольга Петровна"_cp) + std::string(22, ' '));
  EXPECT_EQ(records[0][zor::luscher_record::kSex], 'w');
}

}  // namespace
