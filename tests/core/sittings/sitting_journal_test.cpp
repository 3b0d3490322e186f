/*
 * Writes sitting journals through the recording calls, replays their bytes and checks how much of
 * the sitting comes back. Both tests begin a journal from the same Start value, close it and hand
 * the file's content to Replay. One follows a sitting through a cut and its resumption to its end;
 * the other shows replay stopping at a record that does not fit.
 */
#include "core/sittings/sitting_journal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kBlankA = "7c8d9e0f-1a2b-4c3d-8e4f-5a6b7c8d9e0f";
const std::string kBlankB = "8d9e0f1a-2b3c-4d4e-9f50-6b7c8d9e0f1a";

// The two steps make three tests, numbered from 0: Leary, Leary with the ideal, and the self-test
// as test 2. Each call returns an equal value, so a replayed run can be compared with a fresh one.
core::SittingStart Start() {
  core::SittingStart start;
  start.id = "9e0f1a2b-3c4d-4e5f-8061-7c8d9e0f1a2b";
  start.who.id = "0f1a2b3c-4d5e-4f60-9172-8d9e0f1a2b3c";
  start.who.surname = "Ким"_cp;
  start.who.name = "Ольга"_cp;
  start.who.birth = "19910305";
  start.who.sex = core::Sex::kFemale;
  start.who.group = "7Б"_cp;
  start.battery = "Класс"_cp;
  start.steps = {{core::SittingTest::kLeary, true}, {core::SittingTest::kKmt, false}};
  return start;
}

core::ReplayedSitting Replay(const std::string& bytes, core::JournalCheck& check) {
  core::ReplayedSitting run;
  std::size_t whole = 0;
  check = core::ReplaySittingJournal(
      {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()}, run, whole);
  return run;
}

// What a sitting recorded comes back: the respondent and the battery, the Leary step with the
// ideal as two tests, each test's state and identity, and the self-test's answers so far.
TEST(SittingJournal, ASittingComesBackAsFarAsItWent) {
  testsupport::WorkInTempFolder folder;
  core::Journal journal;
  ASSERT_TRUE(core::BeginSittingJournal(Start(), journal));
  core::RecordTestBegun(&journal, 0, kBlankA);
  core::RecordTestStored(&journal, 0);
  core::RecordTestBegun(&journal, 1, kBlankB);
  core::RecordTestMissed(&journal, 1);
  core::RecordTestBegun(&journal, 2, kBlankA);
  core::RecordSelfTestAnswer(&journal, 2, 1, 'Y', 1500);
  core::RecordSelfTestAnswer(&journal, 2, 2, 'S', 700);
  const std::string path = journal.log.path;
  core::CloseJournal(journal);
  const std::string bytes = testsupport::ReadFile(path);

  core::JournalCheck check{};
  const core::ReplayedSitting run = Replay(bytes, check);
  EXPECT_EQ(check, core::JournalCheck::kRun);
  EXPECT_FALSE(run.damaged);
  EXPECT_EQ(run.start.who.surname, Start().who.surname);
  EXPECT_EQ(run.start.who.sex, core::Sex::kFemale);
  EXPECT_EQ(run.start.who.group, Start().who.group);
  EXPECT_EQ(run.start.steps, Start().steps);
  const std::vector<core::SittingTestRun> tests = {{1, core::SittingTest::kLeary, false},
                                                   {1, core::SittingTest::kLeary, true},
                                                   {2, core::SittingTest::kKmt, false}};
  EXPECT_EQ(run.tests, tests);
  EXPECT_EQ(run.states,
            (std::vector<core::TestState>{core::TestState::kStored, core::TestState::kMissed,
                                          core::TestState::kBegun}));
  // Test 1 is the one begun with kBlankB, while tests 0 and 2 share kBlankA, so an identity kept
  // under the wrong test would show here.
  EXPECT_EQ(run.blankIds[1], kBlankB);
  EXPECT_EQ(run.selfTestAnswers, "YS");
  ASSERT_EQ(core::ItemRowsOf(run.selfTestTimes).size(), 2u);
  EXPECT_EQ(core::ItemRowsOf(run.selfTestTimes)[0].ms, 1500u);

  // Each cut inside the last record leaves the run without it.
  core::ReplayedSitting torn = Replay(bytes.substr(0, bytes.size() - 3), check);
  // Three bytes off the end spoil the record of answer 2, so S is lost. The run is marked as
  // damaged but can still be taken up.
  EXPECT_EQ(check, core::JournalCheck::kRun);
  EXPECT_TRUE(torn.damaged);
  EXPECT_EQ(torn.selfTestAnswers, "Y");

  // The sitting is taken up by the next start, until it ends.
  std::vector<core::FoundSitting> found = core::TakeInterruptedSittings();
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].run.start.id, Start().id);
  // Only the copy in memory was cut, so the file still holds the whole run. The journal has to be
  // continued before the end can be recorded, and with the end in it replay reports kNothing.
  ASSERT_TRUE(core::ContinueJournal(found[0]));
  core::RecordSittingEnd(&found[0].journal);
  core::CloseJournal(found[0].journal);
  const core::ReplayedSitting ended = Replay(testsupport::ReadFile(path), check);
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(check, core::JournalCheck::kNothing);
}

// Records that do not fit the sitting end the reading there.
TEST(SittingJournal, RecordsThatDoNotFitEndTheReading) {
  struct Case {
    const char* what;
    void (*write)(core::Journal& journal);
    std::size_t answers;
  };
  // The misfit is found in replay, not in writing. Test 3 lies past the last test, 2. Answer 3
  // straight after answer 1 leaves a gap, and the answer 2 written later no longer counts, so one
  // answer remains. The fitting records after a misfit show that reading does not resume.
  const Case cases[] = {
      {"a test outside the battery",
       [](core::Journal& j) {
         core::RecordTestBegun(&j, 2, kBlankA);
         core::RecordTestBegun(&j, 3, kBlankB);
         core::RecordSelfTestAnswer(&j, 2, 1, 'Y', 1);
       },
       0},
      {"an answer out of order",
       [](core::Journal& j) {
         core::RecordTestBegun(&j, 2, kBlankA);
         core::RecordSelfTestAnswer(&j, 2, 1, 'Y', 1);
         core::RecordSelfTestAnswer(&j, 2, 3, 'N', 1);
         core::RecordSelfTestAnswer(&j, 2, 2, 'N', 1);
       },
       1},
      {"an answer to a test not begun",
       [](core::Journal& j) { core::RecordSelfTestAnswer(&j, 2, 1, 'Y', 1); }, 0},
      {"an identity too short",
       [](core::Journal& j) {
         core::RecordTestBegun(&j, 2, "abc");
         core::RecordSelfTestAnswer(&j, 2, 1, 'Y', 1);
       },
       0},
  };
  for (const Case& c : cases) {
    // A new folder for each case keeps its journal apart from the earlier ones.
    testsupport::WorkInTempFolder folder;
    core::Journal journal;
    ASSERT_TRUE(core::BeginSittingJournal(Start(), journal));
    c.write(journal);
    const std::string path = journal.log.path;
    core::CloseJournal(journal);
    core::JournalCheck check{};
    const core::ReplayedSitting run = Replay(testsupport::ReadFile(path), check);
    EXPECT_TRUE(run.damaged) << c.what;
    EXPECT_EQ(run.selfTestAnswers.size(), c.answers) << c.what;
  }
}

}  // namespace
