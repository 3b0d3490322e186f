#include "psysession/sitting/sitting.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/audit_log.h"
#include "core/records/blank_database.h"
#include "core/records/blank_fields.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/sittings/kmt_results.h"
#include "core/sittings/sitting_journal.h"
#include "core/sittings/sitting_table.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "psysession/sitting/respondent_lock.h"
#include "psysession/sitting/stored_blank.h"
#include "screen_fixture.h"
#include "sitting_fixture.h"
#include "tests/psysession/respondent_holder.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/program.h"
#include "zor/operations/blank_operations.h"
#include "zor/settings/settings.h"

namespace {

using pc::key::Ascii;
using pc::key::kDown;
using pc::key::kEnter;
using pc::key::kEsc;

constexpr std::string_view kSelfTestAnswers = "ynsynsynsynsynsy";
// vt3's answers "Нет", by question.
constexpr int kVt3No[] = {2, 3, 5, 8, 13, 21, 34, 55};

// The respondent as vt3's own form takes the keys of its test run (tests/vt3/run_keys.h).
core::Respondent Ivanov() {
  core::Respondent who;
  who.id = "6b7c8d9e-0f1a-4b2c-9d3e-4f5a6b7c8d9e";
  who.surname = "ИВАНОВ"_cp;
  who.name = "ПЕТР"_cp;
  who.birth = "19750101";
  who.sex = core::Sex::kMale;
  who.group = "ЗАВОД"_cp;
  return who;
}

core::Battery AllFive() {
  using core::SittingTest;
  return {std::string("Все тесты"_cp),
          {{SittingTest::kYampolsky, false},
           {SittingTest::kLeary, true},
           {SittingTest::kLuscher, false},
           {SittingTest::kVt3, false},
           {SittingTest::kKmt, false}},
          1};
}

void Sheet(headless::Script& s, std::size_t questions) {
  s.Keys({Ascii('a'), Ascii('l')});
  for (std::size_t q = 0; q < questions; ++q) s.Key(Ascii(q % 7 < 3 ? 'a' : 'l'));
  s.Key(kEnter);
}

// The colour cards from the `chosen`-th on (the last goes down by itself), and the choice
// confirmed.
void Cards(headless::Script& s, int chosen) {
  s.Gap(1000);
  for (int i = chosen; i < 7; ++i) s.Key(kEnter);
  s.Key(Ascii('+')).Gap(100);
}

void Vt3Answers(headless::Script& s) {
  for (int i = 1; i <= 57; ++i) {
    for (int no : kVt3No) {
      if (no == i) s.Key(kDown);
    }
    s.Key(kEnter);
  }
}

void SelfTest(headless::Script& s) {
  s.Keys({kEnter, kEnter});  // the instruction, and the key that starts the questions
  for (char c : kSelfTestAnswers) s.Text(std::string(1, c)).Key(kEnter);
}

// Every key of the sitting from the Lüscher cards on, `chosen` of them taken before.
void FromCards(headless::Script& s, int chosen) {
  Cards(s, chosen);
  s.Key(kEnter).Key(kEnter);  // the pause, vt3's instruction
  Vt3Answers(s);
  s.Key(kEnter);
  SelfTest(s);
  s.Key(pc::key::F(9)).Key(Ascii('x')).Key(kEnter);  // the summary, then the end
}

// The keys up to the Lüscher card screen, its instruction read.
void UpToCards(headless::Script& s) {
  s.Key(kEnter);
  Sheet(s, zor::kYampolskyQuestions);
  for (int rating = 0; rating < 2; ++rating) {
    s.Keys({kEnter, kEnter});  // the pause, the instruction
    Sheet(s, zor::kLearyStatements);
  }
  s.Keys({kEnter, kEnter});
}

std::vector<std::string> RecordsOf(const std::string& path, zor::DbfLayout layout) {
  zor::DbfTable table;
  std::vector<std::string> records;
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return records;
  }
  std::string record(layout.recordLength, ' ');
  for (std::uint32_t i = 0; i < table.header.recordCount; ++i) {
    EXPECT_EQ(zor::DbfReadRecord(table, record.data(), i), 0);
    records.push_back(record);
  }
  zor::DbfClose(table);
  return records;
}

std::vector<std::string> ZorRecords(zor::TestKind test) {
  const zor::BlankDatabase db = zor::BlankDatabaseOf(test);
  return RecordsOf(db.fileName, db.layout);
}

class Sitting : public ::testing::Test {
 protected:
  void SetUp() override {
    for (zor::TestKind test :
         {zor::TestKind::kYampolsky, zor::TestKind::kLeary, zor::TestKind::kLuscher}) {
      sittingtest::EmptyDatabase(test);
    }
  }
  static void Start(const headless::Script& script) { sittingtest::Start(script); }

  // What every database holds after the sitting: one blank per test, each tied to the
  // respondent and the sitting by its identity.
  static void ExpectOneBlankPerTest() {
    const auto rows = core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent,
                                            Ivanov().id, nullptr);
    ASSERT_EQ(rows.result, core::SittingsRead::kRead);
    ASSERT_EQ(rows.rows.size(), 6u);
    std::set<std::string> sittings;
    for (const core::SittingRow& row : rows.rows) {
      sittings.insert(row.sitting);
      EXPECT_TRUE(sitting::StoredRecord(row.test, row.blank)) << core::NameOf(row.test).key;
    }
    EXPECT_EQ(sittings.size(), 1u);
    EXPECT_EQ(rows.rows[2].test, core::SittingTest::kLeary);
    EXPECT_TRUE(rows.rows[2].ideal);
    EXPECT_EQ(ZorRecords(zor::TestKind::kYampolsky).size(), 1u);
    EXPECT_EQ(ZorRecords(zor::TestKind::kLeary).size(), 2u);
    EXPECT_EQ(ZorRecords(zor::TestKind::kLuscher).size(), 1u);
    EXPECT_EQ(RecordsOf(vt3::kResultsFileName, vt3::kResultLayout).size(), 1u);
    EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 1u);
    EXPECT_EQ(core::TakeInterruptedSittings().size(), 0u);
  }

  testsupport::WorkInTempFolder folder_;
};

// zor's form for Ivanov, as a psychologist types it in a single run.
void ZorForm(headless::Script& s, zor::TestKind test, char kind) {
  s.Key(kEnter);  // the instruction
  if (test == zor::TestKind::kLeary) {
    if (kind == '1') s.Key(pc::key::kRight);
    s.Key(kDown).Text("ИВАНОВ ПЕТР").Key(kDown).Text("ИВАНОВ ПЕТР");
  } else {
    s.Text("ИВАНОВ ПЕТР");
  }
  s.Key(kDown).Text("010175").Key(kEnter).Text("+");
}

// The whole battery for one respondent: each blank stored once and byte for byte as the
// single programs store the same data and answers; the end, and the summary behind its key.
TEST_F(Sitting, AWholeSittingStoresEveryTestAsItsOwnProgramDoes) {
  headless::Script keys;
  UpToCards(keys);
  FromCards(keys, 0);
  Start(keys);
  EXPECT_EQ(sitting::RunSitting(Ivanov(), AllFive()), sitting::SittingEnd::kFinished);
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_TRUE(zortest::Seen("Тестирование завершено"));
  EXPECT_TRUE(zortest::Seen("Сводка для психолога"));
  EXPECT_TRUE(zortest::Seen("экстраверсия"));
  EXPECT_FALSE(zortest::Seen("Занесение анкетных данных"));
  ExpectOneBlankPerTest();

  // The single programs, on the same answers.
  struct Single {
    zor::TestKind test;
    char kind;
    std::size_t questions;
  };
  for (const Single& single : {Single{zor::TestKind::kYampolsky, '0', zor::kYampolskyQuestions},
                               Single{zor::TestKind::kLeary, '0', zor::kLearyStatements},
                               Single{zor::TestKind::kLeary, '1', zor::kLearyStatements},
                               Single{zor::TestKind::kLuscher, '0', 0}}) {
    headless::Script s;
    ZorForm(s, single.test, single.kind);
    if (single.questions == 0) {
      Cards(s, 0);
    } else {
      Sheet(s, single.questions);
    }
    s.Keys({kEsc, kEsc, kEsc});
    Start(s);
    ASSERT_TRUE(zor::AddBlank(single.test, true));
  }
  for (zor::TestKind test :
       {zor::TestKind::kYampolsky, zor::TestKind::kLeary, zor::TestKind::kLuscher}) {
    const std::vector<std::string> records = ZorRecords(test);
    const std::size_t half = records.size() / 2;
    for (std::size_t i = 0; i < half; ++i) {
      EXPECT_EQ(records[half + i], records[i]) << static_cast<int>(test) << ' ' << i;
    }
  }
  headless::Script vt3Keys;
  vt3Keys.Text("bdfyjd").Key(kEnter).Text("gtnh").Key(kEnter).Key(kEnter);
  vt3Keys.Text("v").Key(kEnter).Text("pfdjl").Key(kEnter).Text("1975").Key(kEnter);
  vt3Keys.Key(kEnter);
  Vt3Answers(vt3Keys);
  std::filesystem::create_directory("single");
  headless::Install(vt3Keys);
  std::string a1 = "/AUTO", a2 = "single/";
  char* argv[] = {const_cast<char*>("vt3"), a1.data(), a2.data()};
  try {
    headless::Run([&] { vt3::Vt3Main(3, argv); });
  } catch (const headless::ScriptError&) {
  }
  EXPECT_EQ(RecordsOf("single/Vt3.dbf", vt3::kResultLayout),
            RecordsOf(vt3::kResultsFileName, vt3::kResultLayout));

  kmt::StoredResult self{std::string("ИВАНОВ ПЕТР"_cp), "19750101", "20261213", 'm', {}};
  for (std::size_t i = 0; i < kmt::kQuestionCount; ++i) {
    self.answers[i] = *kmt::AnswerOf(kSelfTestAnswers[i]);
  }
  EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout),
            std::vector<std::string>{kmt::EncodeResultRecord(self)});
}

// Killed while the third test's cards are chosen, the sitting is offered again and goes on at
// the same card; the tests before are not asked again, and every test is stored once.
TEST_F(Sitting, KilledInsideTheThirdTestItGoesOnWhereItStopped) {
  headless::Script first;
  UpToCards(first);
  first.Gap(1000).Keys({kEnter, kEnter, kEnter});
  const pid_t pid = fork();
  if (pid == 0) {
    Start(first);
    try {
      sitting::RunSitting(Ivanov(), AllFive());
    } catch (const headless::ScriptError&) {
    }
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_EQ(ZorRecords(zor::TestKind::kLuscher).size(), 0u);
  EXPECT_EQ(ZorRecords(zor::TestKind::kLeary).size(), 2u);

  headless::Script second;
  second.Text("+");  // the offer of the sitting
  FromCards(second, 3);
  Start(second);
  EXPECT_EQ(sitting::RunSitting(Ivanov(), AllFive()), sitting::SittingEnd::kFinished);
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  ExpectOneBlankPerTest();
  const std::vector<std::string> cards = ZorRecords(zor::TestKind::kLuscher);
  ASSERT_EQ(cards.size(), 1u);
  EXPECT_EQ(cards[0].substr(zor::luscher_record::kCardOrder, 8), "01234567");
}

// The log's sitting events alternate begun and finished, each naming the battery and the ids;
// no line names the respondent, and the chain is whole.
void ExpectSittingEvents(std::size_t count, const std::string& battery, const std::string& ids) {
  const std::string log = testsupport::ReadFile(core::kAuditLogName);
  EXPECT_EQ(log.find(pc::ToUtf8(Ivanov().surname)), std::string::npos) << log;
  EXPECT_EQ(log.find(Ivanov().surname), std::string::npos) << log;
  std::vector<std::vector<std::string>> events;
  for (std::size_t at = 0, end = 0; (end = log.find('\n', at)) != std::string::npos; at = end + 1) {
    std::vector<std::string> fields;
    const std::string line = log.substr(at, end - at);
    for (std::size_t f = 0, tab = 0; tab != std::string::npos; f = tab + 1) {
      tab = line.find('\t', f);
      fields.push_back(line.substr(f, tab == std::string::npos ? tab : tab - f));
    }
    ASSERT_EQ(fields.size(), 8u) << line;
    if (fields[3] == "psysession") events.push_back(fields);
  }
  ASSERT_EQ(events.size(), count) << log;
  for (std::size_t i = 0; i < count; ++i) {
    EXPECT_EQ(events[i][4], i % 2 == 0 ? "sitting-begun" : "sitting-finished");
    EXPECT_EQ(events[i][5], battery);
    EXPECT_EQ(events[i][6], ids);
  }
  EXPECT_EQ(core::CheckAudit("").breaks, std::vector<std::size_t>{});
}

core::Battery SelfTestThenVt3() {
  return {std::string("Коротко"_cp),
          {{core::SittingTest::kKmt, false}, {core::SittingTest::kVt3, false}},
          1};
}

// At the pause Esc asks whether to stop; "-" goes back to the pause, "+" stops. The sitting is
// offered at the program's next start and goes on with the test after the one stored, which is
// not asked again.
TEST_F(Sitting, StoppedAtThePauseItGoesOnWithTheNextTest) {
  headless::Script first;
  SelfTest(first);
  first.Key(kEsc).Text("-").Key(kEsc).Text("+");
  Start(first);
  EXPECT_EQ(sitting::RunSitting(Ivanov(), SelfTestThenVt3()), sitting::SittingEnd::kStopped);
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_TRUE(zortest::Seen("Прервать тестирование (+/-) ?"));
  EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 1u);
  EXPECT_EQ(RecordsOf(vt3::kResultsFileName, vt3::kResultLayout).size(), 0u);

  headless::Script second;
  second.Text("+").Keys({kEnter, kEnter});  // the offer, the pause, vt3's instruction
  Vt3Answers(second);
  second.Key(kEnter);
  Start(second);
  sitting::OfferInterruptedSittings();
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_TRUE(zortest::Seen("Тестирование завершено"));
  EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 1u);
  EXPECT_EQ(RecordsOf(vt3::kResultsFileName, vt3::kResultLayout).size(), 1u);
  const auto rows = core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent,
                                          Ivanov().id, nullptr);
  ASSERT_EQ(rows.rows.size(), 2u);
  EXPECT_EQ(rows.rows[0].sitting, rows.rows[1].sitting);
  EXPECT_EQ(rows.rows[1].test, core::SittingTest::kVt3);
  EXPECT_EQ(rows.rows[1].step, 2);
  // Begun and finished once at each start, under the sitting's and respondent's identifiers.
  ExpectSittingEvents(4, pc::ToUtf8("Коротко"_cp), rows.rows[0].sitting + "/" + Ivanov().id);
}

// Stopped after the self-test's result was stored and before the sitting's journal knew: taken
// up, the test counts as stored and is not asked again, and its blank gets its sittings row.
TEST_F(Sitting, ATestStoredJustBeforeTheStopIsNotAskedAgain) {
  const std::string blank = core::NewBlankId();
  core::SittingStart start{
      core::NewBlankId(), Ivanov(), std::string("Один"_cp), {{core::SittingTest::kKmt, false}}};
  core::Journal journal;
  ASSERT_TRUE(core::BeginSittingJournal(start, journal));
  core::RecordTestBegun(&journal, 0, blank);
  core::CloseJournal(journal);
  kmt::StoredResult result{std::string("ИВАНОВ ПЕТР"_cp), "19750101", "20261213", 'm', {}};
  result.answers.fill(kmt::Answer::kYes);
  core::BlankCompanion companion;
  companion.id = blank;
  ASSERT_EQ(kmt::AppendResult(kmt::kResultsFileName, result, companion, nullptr).result,
            zor::TableAppend::kStored);

  headless::Script keys;
  keys.Text("+").Key(kEnter);  // the offer, the end
  Start(keys);
  EXPECT_EQ(sitting::RunSitting(Ivanov(), SelfTestThenVt3()), sitting::SittingEnd::kFinished);
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 1u);
  const auto rows =
      core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kSitting, start.id, nullptr);
  ASSERT_EQ(rows.rows.size(), 1u);
  EXPECT_EQ(rows.rows[0].blank, blank);
  EXPECT_EQ(RecordsOf(vt3::kResultsFileName, vt3::kResultLayout).size(), 0u);
}

// A sitting left at the pause is taken up only by a station that can hold its respondent: while
// another process holds him, the offer is not made and the journal stays; once that process is
// gone, the sitting goes on under this station's lock.
TEST_F(Sitting, ASittingTakenUpHoldsItsRespondent) {
  core::SittingStart start{
      core::NewBlankId(), Ivanov(), std::string("Один"_cp), {{core::SittingTest::kKmt, false}}};
  core::Journal journal;
  ASSERT_TRUE(core::BeginSittingJournal(start, journal));
  core::CloseJournal(journal);
  const std::string lockFile = sitting::RespondentLockName(Ivanov().id);
  sessiontest::RespondentHolder holder(Ivanov().id);
  ASSERT_TRUE(holder.held);
  testsupport::WriteFile(lockFile, "");  // the holder's name is written again by the next lock

  Start(headless::Script().Key(kEnter));
  sitting::OfferInterruptedSittings();
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_TRUE(zortest::Seen("Этого испытуемого сейчас тестируют на другой станции."));
  EXPECT_FALSE(zortest::Seen("Продолжить прерванное тестирование"));
  std::vector<core::FoundSitting> kept = core::TakeInterruptedSittings();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].run.start.id, start.id);
  core::CloseJournal(kept[0].journal);

  holder.Kill();
  headless::Script keys;
  keys.Text("+");
  SelfTest(keys);
  keys.Key(kEnter);
  Start(keys);
  sitting::OfferInterruptedSittings();
  EXPECT_TRUE(headless::ScriptDone()) << headless::ScreenText();
  EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 1u);
  EXPECT_EQ(testsupport::ReadFile(lockFile), core::StationName());
  EXPECT_EQ(core::TakeInterruptedSittings().size(), 0u);
}

core::Battery SelfTestOnly() {
  return {std::string("Общение"_cp), {{core::SittingTest::kKmt, false}}, 1};
}

// Killed inside the self-test's store, before kmttest.dbf takes the record or between the
// record and its companion row: taken up, the sitting finishes that store, and the result is
// in the table once, with its identity, tied to the respondent once, without being asked again.
TEST_F(Sitting, TheSelfTestKilledInsideItsStoreIsStoredOnce) {
  struct Case {
    const char* where;
    zor::StoreOps ops;
    std::size_t recordsAtStop;
  };
  zor::StoreOps beforeAppend = zor::RealStoreOps();
  beforeAppend.append = [](zor::DbfTable&, const void*) -> int { _exit(0); };
  zor::StoreOps beforeRow = zor::RealStoreOps();
  beforeRow.companion = [](zor::DbfTable&, std::uint32_t, std::string_view,
                           const core::BlankCompanion&) -> bool { _exit(0); };
  for (const Case& c :
       {Case{"before the record", beforeAppend, 0}, Case{"before its row", beforeRow, 1}}) {
    std::filesystem::remove(kmt::kResultsFileName);
    std::filesystem::remove(core::CompanionBlanksPath(kmt::kResultsFileName));
    std::filesystem::remove(core::kSittingsFileName);
    headless::Script first;
    SelfTest(first);
    const pid_t pid = fork();
    if (pid == 0) {
      zor::SetStoreOps(&c.ops);
      Start(first);
      try {
        sitting::RunSitting(Ivanov(), SelfTestOnly());
      } catch (const headless::ScriptError&) {
      }
      _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.where;
    EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), c.recordsAtStop)
        << c.where;

    headless::Script second;
    second.Text("+").Key(kEnter);  // the offer, the end
    Start(second);
    EXPECT_EQ(sitting::RunSitting(Ivanov(), SelfTestOnly()), sitting::SittingEnd::kFinished);
    EXPECT_TRUE(headless::ScriptDone()) << c.where << "\n" << headless::ScreenText();
    EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 1u) << c.where;
    const auto rows = core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent,
                                            Ivanov().id, nullptr);
    ASSERT_EQ(rows.rows.size(), 1u) << c.where;
    EXPECT_TRUE(sitting::StoredRecord(core::SittingTest::kKmt, rows.rows[0].blank)) << c.where;
    EXPECT_EQ(core::TakeInterruptedSittings().size(), 0u) << c.where;
  }
}

// A station's tick: the screens kept, and real time let pass, since another station's hold is
// real and the virtual clock would take its few milliseconds for the wait that asks.
void RealTimeTick() {
  zortest::KeepScreen();
  usleep(2000);
}

// Two stations of a computer room, one folder: each runs the whole battery for its own
// respondent at the same time, and every test of both is stored once, tied to its respondent.
TEST_F(Sitting, TwoStationsRunSittingsAtOnceInOneFolder) {
  core::Respondent petrova = Ivanov();
  petrova.id = "1a2b3c4d-5e6f-4a7b-8c9d-0e1f2a3b4c5d";
  petrova.surname = "ПЕТРОВА"_cp;
  petrova.name = "АННА"_cp;
  petrova.sex = core::Sex::kFemale;
  std::vector<pid_t> stations;
  for (const core::Respondent& who : {Ivanov(), petrova}) {
    const pid_t pid = fork();
    if (pid == 0) {
      headless::Script keys;
      UpToCards(keys);
      FromCards(keys, 0);
      Start(keys);
      pc::SetTickHandler(RealTimeTick);
      const bool finished = sitting::RunSitting(who, AllFive()) == sitting::SittingEnd::kFinished;
      _exit(finished && headless::ScriptDone() ? 0 : 1);
    }
    ASSERT_GT(pid, 0);
    stations.push_back(pid);
  }
  for (const pid_t pid : stations) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  std::set<std::string> sittings;
  for (const core::Respondent& who : {Ivanov(), petrova}) {
    const auto rows = core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kRespondent,
                                            who.id, nullptr);
    ASSERT_EQ(rows.rows.size(), 6u) << who.id;
    for (const core::SittingRow& row : rows.rows) {
      sittings.insert(row.sitting);
      EXPECT_TRUE(sitting::StoredRecord(row.test, row.blank)) << core::NameOf(row.test).key;
    }
  }
  EXPECT_EQ(sittings.size(), 2u);
  EXPECT_EQ(ZorRecords(zor::TestKind::kYampolsky).size(), 2u);
  EXPECT_EQ(ZorRecords(zor::TestKind::kLeary).size(), 4u);
  EXPECT_EQ(ZorRecords(zor::TestKind::kLuscher).size(), 2u);
  EXPECT_EQ(RecordsOf(vt3::kResultsFileName, vt3::kResultLayout).size(), 2u);
  EXPECT_EQ(RecordsOf(kmt::kResultsFileName, kmt::kResultLayout).size(), 2u);
  EXPECT_EQ(core::TakeInterruptedSittings().size(), 0u);
}

}  // namespace
