#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/journal/record_log.h"
#include "core/journal/vt3_journal.h"
#include "core/records/vt3_results.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"
#include "run_keys.h"
#include "screen_support.h"
#include "stored_companions.h"
#include "tests/support/files.h"
#include "tests/support/journal_layout.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/program.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/flow/results_database.h"

namespace {

using pc::key::kEnter;

std::vector<std::uint8_t> Bytes(const std::string& s) {
  return {s.begin(), s.end()};
}

vt3::RespondentData Respondent() {
  vt3::RespondentData r;
  r.surname = pc::ToCp866("ИВАНОВ");
  r.firstName = pc::ToCp866("ПЕТР");
  r.workplace = pc::ToCp866("ЗАВОД");
  r.respondentSex = vt3::kMale;
  r.birthYear = 75;
  return r;
}

// What the store of JournaledRun's run is to write beside its record.
core::BlankCompanion StoredBlank() {
  std::vector<core::ItemRow> items;
  for (int q = 1; q <= vt3::kQuestionCount; ++q) {
    items.push_back({static_cast<std::uint16_t>(q), q % 2 == 0 ? '-' : '+',
                     static_cast<std::uint32_t>(1000 + q), 0, false});
  }
  return {"0f6b3c2e-8d1a-4b7e-9c5d-2a4e6f8b0c1d",
          1'797'163'000,
          1'797'163'500,
          "station-7",
          0,
          0,
          items};
}

// A run journaled up to `answers` answers ("Нет" on the even ones, question q answered 1000 + q
// ms after it was shown), its store begun or not with `recordsBefore` in the table.
std::string JournaledRun(const std::string& dataDir, int answers, bool storing,
                         std::uint32_t recordsBefore = 0) {
  vt3::Journal j;
  EXPECT_TRUE(vt3::BeginJournal(dataDir, j));
  for (int field = 1; field <= vt3::kRespondentFields; ++field) {
    vt3::RecordRespondent(&j, Respondent(), field);
  }
  for (int q = 1; q <= answers; ++q) {
    vt3::RecordAnswer(&j, q, q % 2 == 0 ? vt3::kNo : vt3::kYes,
                      static_cast<std::uint32_t>(1000 + q));
  }
  if (storing) {
    vt3::RecordStoring(&j, recordsBefore, StoredBlank());
  }
  std::string path = j.log.path;
  core::CloseJournal(j);
  return path;
}

struct Vt3Journal : ::testing::Test {
  void SetUp() override { headless::Install(headless::Script()); }
  testsupport::WorkInTempFolder dir;
};

TEST_F(Vt3Journal, RunReadsBackAsRecorded) {
  const std::string path = JournaledRun(dir.Prefix(), 40, false);
  EXPECT_EQ(path, dir.Prefix() + "vt3.jnl");
  vt3::ReplayedTest test;
  std::size_t whole = 0;
  const std::vector<std::uint8_t> bytes = Bytes(testsupport::ReadFile(path));
  ASSERT_EQ(vt3::ReplayJournal(bytes, test, whole), vt3::JournalCheck::kRun);
  EXPECT_EQ(whole, bytes.size());
  EXPECT_EQ(test.fieldsDone, 6);
  EXPECT_EQ(test.respondent.surname, pc::ToCp866("ИВАНОВ"));
  EXPECT_EQ(test.respondent.respondentSex, vt3::kMale);
  EXPECT_EQ(test.answered, 40);
  EXPECT_EQ(test.answers[1], vt3::kNo);
  EXPECT_EQ(test.answers[40], 0);
  EXPECT_FALSE(test.storing);
}

// The file as laid out: the magic, then each record framed, its payload after the time.
TEST_F(Vt3Journal, FileHoldsTheRecordsInTheirLayout) {
  constexpr std::int64_t kAt = 1797163200;
  const testsupport::StoppedCalendar stopped(kAt);
  testsupport::LaidOutJournal want("VT3-JNL1", kAt);
  want.Add(1, [](core::PayloadWriter&) {});
  const vt3::RespondentData r = Respondent();
  for (int field = 1; field <= vt3::kRespondentFields; ++field) {
    want.Add(2, [&r, field](core::PayloadWriter& w) {
      w.U8(static_cast<std::uint8_t>(field));
      for (const std::string* text : {&r.surname, &r.firstName, &r.patronymic, &r.workplace}) {
        w.Text(*text);
      }
      w.U8(r.respondentSex);
      w.U16(75);
    });
  }
  want.Add(3, [](core::PayloadWriter& w) {
    w.U8(1);
    w.U8(1);
    w.U32(1001);
  });
  want.Add(3, [](core::PayloadWriter& w) {
    w.U8(2);
    w.U8(2);
    w.U32(1002);
  });
  want.Add(4, [](core::PayloadWriter& w) {
    w.U32(0);
    const core::BlankCompanion blank = StoredBlank();
    w.Text(blank.id);
    w.U64(1'797'163'000);
    w.U64(1'797'163'500);
    w.Text("station-7");
    w.U16(0);
    w.U64(0);
    w.U16(57);
    for (int q = 1; q <= 57; ++q) {
      w.U16(static_cast<std::uint16_t>(q));
      w.U8(q % 2 == 0 ? '-' : '+');
      w.U32(static_cast<std::uint32_t>(1000 + q));
      w.U16(0);
      w.U8(0);
    }
  });
  EXPECT_EQ(Bytes(testsupport::ReadFile(JournaledRun(dir.Prefix(), 2, true))), want.bytes);
}

// One byte changed anywhere, the respondent's data too: the journal is never taken for one
// that recorded nothing and removed; it is offered or set aside.
TEST_F(Vt3Journal, DamagedJournalIsNeverRemoved) {
  const std::string path = JournaledRun(dir.Prefix(), 30, false);
  const std::string bytes = testsupport::ReadFile(path);
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    for (const int change : {0x01, 0xFF}) {
      std::string damaged = bytes;
      damaged[at] = static_cast<char>(damaged[at] ^ change);
      testsupport::WriteFile(path, damaged);
      std::vector<vt3::FoundJournal> found = vt3::TakeInterruptedJournals(dir.Prefix());
      ASSERT_EQ(found.size(), 1U) << "byte " << at;
      EXPECT_NE(found[0].check, vt3::JournalCheck::kNothing) << "byte " << at;
      EXPECT_EQ(testsupport::ReadFile(path), damaged) << "byte " << at;
      core::CloseJournal(found[0].journal);
    }
  }
}

// Cut anywhere or damaged anywhere, a journal gives back a part of the run as it was
// recorded, and never crashes the reading.
TEST_F(Vt3Journal, TruncatedAndDamagedJournalsGiveBackWholeRecords) {
  const std::vector<std::uint8_t> bytes =
      Bytes(testsupport::ReadFile(JournaledRun(dir.Prefix(), 57, true)));
  int last = 0;
  for (std::size_t len = 0; len <= bytes.size(); ++len) {
    vt3::ReplayedTest test;
    std::size_t whole = 0;
    vt3::ReplayJournal(std::span(bytes).first(len), test, whole);
    ASSERT_LE(whole, len);
    EXPECT_GE(test.answered, last) << len;
    last = test.answered;
  }
  EXPECT_EQ(last, 57);
  std::mt19937 random(3);
  for (int round = 0; round < 4000; ++round) {
    std::vector<std::uint8_t> damaged = bytes;
    for (int k = 0; k < 1 + static_cast<int>(random() % 4); ++k) {
      damaged[8 + random() % (damaged.size() - 8)] = static_cast<std::uint8_t>(random());
    }
    vt3::ReplayedTest test;
    std::size_t whole = 0;
    if (vt3::ReplayJournal(damaged, test, whole) != vt3::JournalCheck::kRun) {
      continue;
    }
    for (int q = 1; q <= test.answered; ++q) {
      ASSERT_EQ(test.answers[static_cast<std::size_t>(q - 1)], q % 2 == 0 ? vt3::kNo : vt3::kYes);
    }
    if (test.fieldsDone > 0) {
      EXPECT_EQ(test.respondent.surname, pc::ToCp866("ИВАНОВ"));
    }
  }
}

using vt3test::ProgramEnd;
using vt3test::RunAuto;
using vt3test::RunAutoAndDie;

std::string Records(const std::string& dataDir) {
  const std::string table = testsupport::ReadFile(dataDir + "Vt3.dbf");
  return table.size() > 321 ? table.substr(321) : std::string();
}

// Killed at question 40 and started again with the same arguments: "+" goes on, and the
// one record is that of the run without the kill.
TEST_F(Vt3Journal, KilledAutomaticRunGoesOnWhereItStopped) {
  const std::string plain = dir.Prefix() + "plain/";
  const std::string broken = dir.Prefix() + "broken/";
  std::filesystem::create_directories(plain);
  std::filesystem::create_directories(broken);
  headless::Script whole;
  vt3test::TestRunKeys(whole, {3, 6, 9}).Key(kEnter).Key(kEnter);
  ASSERT_EQ(RunAuto(whole, plain).status, 0);

  headless::Script cut;
  vt3test::TestRunKeys(cut, {3, 6, 9});
  headless::Script first;
  const auto& events = cut.events();
  // The six fields, the instruction and 39 answers: the keys up to the 39th Enter of the
  // questions, and no more.
  int enters = 0;
  for (const headless::Event& e : events) {
    if (e.key == kEnter && ++enters > 7 + 39) break;
    first.Key(e.key);
  }
  RunAutoAndDie(first, broken);
  ASSERT_TRUE(std::filesystem::exists(broken + "vt3.jnl"));
  EXPECT_FALSE(std::filesystem::exists(broken + "Vt3.dbf"));

  headless::Script rest;
  rest.Key(pc::key::Ascii('+'));
  for (int q = 40; q <= 57; ++q) {
    rest.Key(kEnter);
  }
  rest.Key(kEnter).Key(kEnter);
  const ProgramEnd r = RunAuto(rest, broken);
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_EQ(Records(broken), Records(plain));
  EXPECT_EQ(Records(broken).size(), 79U);  // one record and the end marker
  EXPECT_TRUE(core::FindLogs(broken + "vt3", "jnl").empty());
  // The answers before the kill keep their times, the first one after it follows the pause.
  const vt3test::StoredCompanions wholeRun = vt3test::ReadStored(plain);
  const vt3test::StoredCompanions cutRun = vt3test::ReadStored(broken);
  ASSERT_EQ(wholeRun.blanks.size(), 1U);
  ASSERT_EQ(cutRun.blanks.size(), 1U);
  ASSERT_TRUE(wholeRun.blanks[0] && cutRun.blanks[0]);
  std::vector<core::ItemRow> items = wholeRun.blanks[0]->items;
  ASSERT_EQ(items.size(), 57U);
  items[39].paused = true;
  EXPECT_EQ(cutRun.blanks[0]->items, items);
  EXPECT_EQ(wholeRun.blanks[0]->pauses, 0);
  EXPECT_EQ(cutRun.blanks[0]->pauses, 1);
  EXPECT_EQ(cutRun.itemRows, 57U);
}

// A store that had begun: the next start finishes it once, whether the record went in or
// not, also where the table already held the same respondent with the same scores; a run
// whose store had not begun is taken up and stores its record once.
TEST_F(Vt3Journal, BegunStoreEndsWithOneRecord) {
  struct Case {
    const char* what;
    bool storing;
    std::uint32_t sameBefore;  // records of the same result in the table before the store
    bool recordIn;
    headless::Script keys;
  };
  const headless::Script finish = headless::Script().Keys({kEnter, kEnter, kEnter});
  const Case cases[] = {
      {"stopped before the append", true, 0, false, finish},
      {"stopped after the append", true, 0, true, finish},
      {"stopped before the append, the same result stored", true, 1, false, finish},
      {"stopped after the append, the same result stored", true, 1, true, finish},
      {"stopped before the store", false, 0, false,
       headless::Script().Keys({pc::key::Ascii('+'), kEnter, kEnter})},
  };
  for (const Case& c : cases) {
    const std::string data = dir.Prefix() + std::to_string(&c - cases) + "/";
    std::filesystem::create_directories(data);
    vt3::TestRun run;
    run.respondent = Respondent();
    for (int q = 1; q <= 57; ++q) {
      run.answers[static_cast<std::size_t>(q - 1)] = q % 2 == 0 ? vt3::kNo : vt3::kYes;
    }
    run.scores = vt3::ScoreAnswers(run.answers);
    for (std::uint32_t n = 0; n < c.sameBefore; ++n) {
      vt3::AppendResult(data, run);
    }
    JournaledRun(data, 57, c.storing, c.sameBefore);
    if (c.recordIn) {
      vt3::AppendResult(data, run);
    }
    const ProgramEnd r = RunAuto(c.keys, data);
    EXPECT_EQ(r.status, 0) << c.what << r.error;
    EXPECT_EQ(vt3::ResultsHeld(data), c.sameBefore + 1) << c.what;
    EXPECT_TRUE(vt3::ResultStored(data, c.sameBefore, run)) << c.what;
    EXPECT_TRUE(core::FindLogs(data + "vt3", "jnl").empty()) << c.what;
    // The run's record with the rows its journal holds: the identity its store began with, or
    // a new one for a run taken up again, which the pause counts.
    const vt3test::StoredCompanions stored = vt3test::ReadStored(data);
    ASSERT_EQ(stored.blanks.size(), c.sameBefore + 1) << c.what;
    const std::optional<core::BlankCompanion>& blank = stored.blanks[c.sameBefore];
    ASSERT_TRUE(blank) << c.what;
    EXPECT_EQ(blank->id == StoredBlank().id, c.storing) << c.what;
    EXPECT_EQ(blank->pauses, c.storing ? 0 : 1) << c.what;
    EXPECT_EQ(blank->items, StoredBlank().items) << c.what;
    EXPECT_EQ(stored.blankRows, 1U) << c.what;
    EXPECT_EQ(stored.itemRows, 57U) << c.what;
    EXPECT_TRUE(stored.counted) << c.what;
  }
}

// From the modes menu too the run is taken up at the start, and it is the session's test run:
// its results must be shown before the end of work.
TEST_F(Vt3Journal, RunTakenUpInTheMenuModeIsTheSessionsTestRun) {
  JournaledRun(dir.Prefix(), 57, false);
  vt3test::Start(
      headless::Script()
          .Key(pc::key::Ascii('+'))
          .Gap(1000)
          .Keys({pc::key::kEsc, kEnter, pc::key::kDown, kEnter, kEnter, kEnter, pc::key::kEsc}));
  std::string a1 = dir.Prefix();
  char* argv[] = {const_cast<char*>("vt3"), a1.data()};
  int status = -2;
  std::string error;
  try {
    const int exitStatus = headless::Run([&] { status = vt3::Vt3Main(2, argv); });
    if (exitStatus != -1) status = exitStatus;
  } catch (const headless::ScriptError& e) {
    error = e.what();
  }
  EXPECT_EQ(status, 0) << error;
  EXPECT_EQ(vt3::ResultsHeld(dir.Prefix()), 1U);
  EXPECT_TRUE(headless::ScriptDone());
}

// "-" asks once more; "-" and "+" set the run aside under a dated name, and the run of the
// next respondent goes on as always.
TEST_F(Vt3Journal, RunSetAsideLeavesTheNextRespondentsRun) {
  JournaledRun(dir.Prefix(), 12, false);
  headless::Script s;
  s.Keys(
      {pc::key::Ascii('-'), pc::key::Ascii('-'), pc::key::Ascii('-'), pc::key::Ascii('+'), kEnter});
  vt3test::TestRunKeys(s).Key(kEnter).Key(kEnter);
  const ProgramEnd r = RunAuto(s, dir.Prefix());
  EXPECT_EQ(r.status, 0) << r.error;
  EXPECT_TRUE(std::filesystem::exists(dir.Prefix() + "vt3-aside-20261213-120000.jnl"));
  EXPECT_EQ(vt3::ResultsHeld(dir.Prefix()), 1U);
}

}  // namespace
