/*
 * Runs the whole vt3 program on scripted keys in a temporary folder, then reads back the companion
 * rows it stored beside the results. The script's own clock gives the expected times, so each wait
 * can be computed exactly. One test makes a fresh run and the other starts from a journal laid out
 * byte by byte in the older form. `kCalendar` ties the script's milliseconds to the stored
 * calendar seconds.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/cp866.h"
#include "run_keys.h"
#include "stored_companions.h"
#include "tests/support/files.h"
#include "tests/support/journal_layout.h"
#include "tests/support/temp_folder.h"

namespace {

using pc::key::kEnter;

// The calendar second at which the script's clock reads 0. Stored times are this plus whole
// seconds of script time.
const std::int64_t kCalendar = headless::Options{}.calendarStart;

// Must name the same questions as the list given to `AnswerKeys`, since the expected signs and
// times are worked out from it.
bool IsNo(int q) {
  return q == 3 || q == 6 || q == 9;
}

// `dir` is made for each test, so no journal or result carries over from one to the next.
struct AnswerTimes : ::testing::Test {
  void SetUp() override { headless::Install(headless::Script()); }
  testsupport::WorkInTempFolder dir;
};

// Question q waits 37 q ms more than the others before its answer: its item row holds that
// wait and the keys after it; the blank's row holds when the questions began and ended.
TEST_F(AnswerTimes, EachAnswerKeepsTheTimeItsQuestionWasShown) {
  headless::Script form;
  vt3test::FormKeys(form);
  // `form` is kept apart from the full script because the time of its last key is when the
  // questions begin.
  headless::Script s = form;
  vt3test::AnswerKeys(s, {3, 6, 9}, [](int q) { return std::uint64_t{37} * q; });
  // Taken before the two closing Enter keys are added; later it would give the time of the last of
  // those instead.
  const std::uint64_t lastAnswer = s.events().back().atMs;
  s.Key(kEnter).Key(kEnter);
  const vt3test::ProgramEnd end = vt3test::RunAuto(s, dir.Prefix());
  ASSERT_EQ(end.status, 0) << end.error;

  const vt3test::StoredCompanions stored = vt3test::ReadStored(dir.Prefix());
  ASSERT_EQ(stored.blanks.size(), 1U);
  ASSERT_TRUE(stored.blanks[0]);
  const core::BlankCompanion& blank = *stored.blanks[0];
  std::vector<core::ItemRow> want;
  for (int q = 1; q <= 57; ++q) {
    // The gap of 100 ms before each key, and the arrow's key before a "Нет".
    const auto ms = static_cast<std::uint32_t>(100 + 37 * q + (IsNo(q) ? 100 : 0));
    // Question 1 expects 100 + 37 = 137 ms. Question 3, a "Нет", expects 100 + 111 + 100 = 311 ms.
    want.push_back({static_cast<std::uint16_t>(q), IsNo(q) ? '-' : '+', ms, 0, false});
  }
  EXPECT_EQ(blank.items, want);
  EXPECT_EQ(blank.id.size(), 36U);
  // Integer division drops the part of a second, as the stored time holds whole seconds.
  EXPECT_EQ(blank.started, kCalendar + static_cast<std::int64_t>(form.events().back().atMs / 1000));
  EXPECT_EQ(blank.finished, kCalendar + static_cast<std::int64_t>(lastAnswer / 1000));
  EXPECT_EQ(blank.station, core::StationName());
  EXPECT_EQ(blank.pauses, 0);
  EXPECT_EQ(blank.corrected, 0);
  EXPECT_EQ(stored.blankRows, 1U);
  EXPECT_EQ(stored.itemRows, 57U);
  EXPECT_TRUE(stored.counted);

  // Vt3.dbf as the same result's store without companions writes it.
  vt3::TestRun run;
  run.respondent = {pc::ToCp866("ИВАНОВ"), pc::ToCp866("ПЕТР"), "",
                    pc::ToCp866("ЗАВОД"),  vt3::kMale,          75};
  for (int q = 1; q <= 57; ++q) {
    // Questions count from 1, the answers array from 0.
    run.answers[static_cast<std::size_t>(q - 1)] = IsNo(q) ? vt3::kNo : vt3::kYes;
  }
  run.scores = vt3::ScoreAnswers(run.answers);
  // The comparison file needs a folder of its own, so that it starts empty and holds this one
  // record.
  const std::string plain = dir.Prefix() + "plain/";
  std::filesystem::create_directories(plain);
  ASSERT_EQ(vt3::AppendRunRecord(plain + vt3::kResultsFileName, run, nullptr).result,
            vt3::ResultAppend::kStored);
  // Both files must agree in every byte: keeping companions may not change the results table.
  EXPECT_EQ(testsupport::ReadFile(dir.Prefix() + vt3::kResultsFileName),
            testsupport::ReadFile(plain + vt3::kResultsFileName));
}

// A journal written before answers had milliseconds: a run taken up has item rows for the
// answers given after it only, the first of them after the pause; a store it had begun is
// finished without an identity.
TEST_F(AnswerTimes, AJournalOfTheOlderFormIsTakenUpWithoutTimesForItsAnswers) {
  // An hour before the script's clock starts, so a start time taken from the journal cannot be
  // confused with one taken at resumption.
  const std::int64_t kAt = kCalendar - 3600;
  struct Case {
    const char* what;
    int answers;
    bool storing;
    headless::Script keys;
  };
  headless::Script goOn;
  // This key comes before the answers and takes up the run; the Enter keys then answer questions
  // 31 to 57.
  goOn.Key(pc::key::Ascii('+'));
  for (int q = 31; q <= 57; ++q) goOn.Key(kEnter);
  goOn.Keys({kEnter, kEnter});
  const Case cases[] = {
      {"30 answers", 30, false, goOn},
      {"a store begun", 57, true, headless::Script().Keys({kEnter, kEnter, kEnter})},
  };
  for (const Case& c : cases) {
    // The position in `cases` names the folder, so each case has its own journal and its count of
    // one result is not disturbed by the other.
    const std::string data = dir.Prefix() + std::to_string(&c - cases) + "/";
    std::filesystem::create_directories(data);
    testsupport::LaidOutJournal old("VT3-JNL1", kAt);
    old.Add(1, [](core::PayloadWriter&) {});
    old.Add(2, [](core::PayloadWriter& w) {
      w.U8(6);
      for (const char* text : {"ИВАНОВ", "ПЕТР", "", "ЗАВОД"}) w.Text(pc::ToCp866(text));
      w.U8(vt3::kMale);
      w.U16(75);
    });
    for (int q = 1; q <= c.answers; ++q) {
      // The older answer record carries the question number and the answer, with no time, so these
      // questions can get no item rows later.
      old.Add(3, [q](core::PayloadWriter& w) {
        w.U8(static_cast<std::uint8_t>(q));
        w.U8(1);
      });
    }
    // With this record the journal says that storing had begun, and the program has only to finish
    // it.
    if (c.storing) old.Add(4, [](core::PayloadWriter& w) { w.U32(0); });
    testsupport::WriteFile(data + "vt3.jnl", std::string(old.bytes.begin(), old.bytes.end()));

    const vt3test::ProgramEnd end = vt3test::RunAuto(c.keys, data);
    ASSERT_EQ(end.status, 0) << c.what << end.error;
    EXPECT_EQ(vt3::ResultsHeld(data), 1U) << c.what;
    const vt3test::StoredCompanions stored = vt3test::ReadStored(data);
    ASSERT_EQ(stored.blanks.size(), 1U) << c.what;
    if (c.storing) {
      EXPECT_FALSE(stored.blanks[0]) << c.what;
      // Both counts are unsigned, so a sum of 0 means that each is 0.
      EXPECT_EQ(stored.blankRows + stored.itemRows, 0U) << c.what;
      continue;
    }
    ASSERT_TRUE(stored.blanks[0]) << c.what;
    std::vector<core::ItemRow> want;
    for (int q = 31; q <= 57; ++q) {
      // Even question 31 shows 100 ms: its time runs from when it was shown after the "+" key, and
      // the pause is marked by the flag instead of being added to the time.
      want.push_back({static_cast<std::uint16_t>(q), '+', 100, 0, q == 31});
    }
    EXPECT_EQ(stored.blanks[0]->items, want) << c.what;
    // The start stays the one of the journal, an hour before the keys.
    EXPECT_EQ(stored.blanks[0]->started, kAt) << c.what;
    EXPECT_EQ(stored.blanks[0]->pauses, 1) << c.what;
  }
}

}  // namespace
