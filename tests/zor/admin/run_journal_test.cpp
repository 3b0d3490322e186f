// The screens of a run and its journal: what they record, and how they open on a run taken up
// again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/journal/journal.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/admin/card_selection.h"
#include "zor/admin/personal_data_form.h"
#include "zor/admin/questionnaire.h"
#include "zor/ui/screen.h"

namespace {

namespace key = pc::key;
using pc::key::Ascii;

const pc::KeyCode kYes = Ascii('a');
const pc::KeyCode kNo = Ascii('l');

zor::ReplayedRun Replayed(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  zor::ReplayedRun run;
  std::size_t whole = 0;
  EXPECT_EQ(zor::ReplayJournal(bytes, run, whole), zor::JournalCheck::kRun) << path;
  return run;
}

// What the journal held at each timer tick, against the question the screen showed then.
struct Watch {
  static inline std::string path;
  static inline std::vector<std::pair<int, int>> seen;  // question shown, answers on the disk
  static void Tick() {
    const std::string number = headless::RowSpan(11, 5, 4);
    std::ifstream in(path, std::ios::binary);
    const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    zor::ReplayedRun run;
    std::size_t whole = 0;
    zor::ReplayJournal(bytes, run, whole);
    if (number.find_first_not_of(' ') != std::string::npos) {
      seen.emplace_back(std::stoi(number), zor::AnswersGiven(run));
    }
  }
};

class RunJournal : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::string> bodies;
    bodies.reserve(129);
    for (int k = 0; k < 128; ++k) {
      bodies.push_back(fixture::Body({"Утверждение " + std::to_string(k + 1)}));
    }
    bodies.push_back(fixture::Body({"Инструкция."}));
    testsupport::WriteFile("lyrques.mbt", fixture::Bank(bodies));
  }
  void Begin(const headless::Script& script, zor::TestKind test) {
    zortest::StartScreen(script);
    ASSERT_TRUE(zor::BeginJournal({test, zor::RunKind::kDatabaseAdd, 0, {}}, journal_));
  }
  void TearDown() override { core::CloseJournal(journal_); }
  testsupport::WorkInTempFolder folder_;
  zor::Journal journal_;
};

// Answers in order, a second or more apart: while question n is on the screen, the journal
// on the disk holds the n - 1 answers before it, with the seconds each was shown.
TEST_F(RunJournal, EveryAnswerIsOnTheDiskBeforeTheNextQuestionShows) {
  headless::Script script;
  script.Keys({kYes, kNo});
  for (int q = 0; q < 6; ++q) {
    script.After(1000 + 1000 * static_cast<std::uint64_t>(q)).Key(q % 2 == 0 ? kYes : kNo);
  }
  script.After(300).Keys({key::kEsc, Ascii('+')});
  Begin(script, zor::TestKind::kLeary);
  Watch::path = journal_.log.path;
  Watch::seen.clear();
  pc::SetTickHandler(Watch::Tick);
  std::string answers(128, ' ');
  EXPECT_EQ(zor::AnswerQuestions(zor::TestKind::kLeary, true, answers.data(), &journal_),
            zor::AnswersEnd::kInterrupted);
  ASSERT_FALSE(Watch::seen.empty());
  int shown = 0;
  for (const auto& [question, onDisk] : Watch::seen) {
    EXPECT_EQ(onDisk, question - 1) << "at question " << question;
    shown = std::max(shown, question);
  }
  EXPECT_EQ(shown, 7);

  const zor::ReplayedRun run = Replayed(journal_.log.path);
  EXPECT_EQ(run.yesKey, kYes);
  EXPECT_EQ(run.noKey, kNo);
  EXPECT_EQ(run.answers.substr(0, 7), "+-+-+- ");
  EXPECT_EQ(run.seconds[0], 1U);
  EXPECT_EQ(run.seconds[5], 6U);
}

// A resumed sheet keeps its keys, shows the answers given and opens on the question asked for.
TEST_F(RunJournal, ResumedSheetOpensWhereTheRunStopped) {
  Begin(headless::Script().After(500).Key(kNo).After(500).Keys({key::kEsc, Ascii('+')}),
        zor::TestKind::kLeary);
  zortest::ArmGlimpse(300);
  std::string answers(128, ' ');
  answers[0] = '+';
  answers[1] = '-';
  const zor::SheetResume resume{kYes, kNo, 2};
  EXPECT_EQ(zor::AnswerQuestions(zor::TestKind::kLeary, false, answers.data(), &journal_, &resume),
            zor::AnswersEnd::kInterrupted);
  EXPECT_EQ(zortest::GlimpseSpan(11, 5, 4), "  3 ");
  EXPECT_EQ(zortest::GlimpseSpan(17, 7, 14), "Утверждение 3 ");
  EXPECT_EQ(zortest::GlimpseSpan(2, 18, 3), "↑│↓");
  EXPECT_EQ(zortest::GlimpseSpan(21, 15, 1), "a");
  EXPECT_EQ(answers.substr(0, 4), "+-- ");
  EXPECT_EQ(Replayed(journal_.log.path).answers.substr(0, 4), "  - ");
}

// With only the yes key chosen before, the no key is asked for, and the yes key is kept.
TEST_F(RunJournal, ResumedSheetAsksForTheKeyStillToChoose) {
  Begin(headless::Script().After(300).Key(kNo).After(300).Keys({key::kEsc, Ascii('+')}),
        zor::TestKind::kLeary);
  zortest::ArmGlimpse(150);
  std::string answers(128, ' ');
  const zor::SheetResume resume{kYes, 0, 0};
  EXPECT_EQ(zor::AnswerQuestions(zor::TestKind::kLeary, false, answers.data(), &journal_, &resume),
            zor::AnswersEnd::kInterrupted);
  EXPECT_NE(zortest::GlimpseSpan(17, 0, 80).find("НЕТ"), std::string::npos);
  const zor::ReplayedRun run = Replayed(journal_.log.path);
  EXPECT_EQ(run.yesKey, kYes);
  EXPECT_EQ(run.noKey, kNo);
}

// Each card chosen or taken back is recorded; a choice taken up again starts with the cards
// chosen before in the lower row and the others, ascending, in the upper one.
TEST_F(RunJournal, CardChoiceIsRecordedAndTakenUpAgain) {
  Begin(headless::Script().Gap(1000).Keys({key::kEnter, key::kEnter, key::kEsc}),
        zor::TestKind::kLuscher);
  char order[8] = {'7', '2', '5', ' ', ' ', ' ', ' ', ' '};
  const zor::CardResume resume{3};
  zortest::ArmGlimpse(500);
  // Two more chosen, one taken back, then the respondent is gone.
  EXPECT_THROW(zor::ChooseCards(true, order, &journal_, &resume), headless::ScriptError);
  EXPECT_EQ(zortest::GlimpseSpan(22, 4, 26), "Черный   Зеленый  Фиолет. ");
  EXPECT_EQ(zortest::GlimpseSpan(12, 4, 44), "Серый    Синий    Красный  Желтый   Коричн. ");
  EXPECT_EQ(zortest::GlimpseSpan(1, 32, 15), "Выбор карточек.");
  const zor::ReplayedRun run = Replayed(journal_.log.path);
  EXPECT_TRUE(run.cardsRecorded);
  EXPECT_EQ(run.cards, "7250");
}

// A form taken up again opens on the recorded values without the check; every field left
// changed is recorded, and the values that pass it once more.
TEST_F(RunJournal, ResumedFormOpensWithoutTheCheck) {
  Begin(headless::Script().After(300).Key(key::kDown).Text("010290").Key(key::kEnter).Text("+"),
        zor::TestKind::kYampolsky);
  zortest::ArmGlimpse(150);
  zor::YampolskyBlank blank;
  std::strcpy(blank.fullName, pc::ToCp866("Орлов Олег").c_str());
  std::strcpy(blank.birthDate, "  .  .  ");
  std::strcpy(blank.fillDate, "13.12.26");
  blank.sex = 'w';
  EXPECT_FALSE(zor::FillPersonalData(zor::FormStart::kResumed, blank, &journal_));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(zortest::GlimpseSpan(12, 25, 10), "Орлов Олег");
  EXPECT_EQ(zortest::GlimpseSpan(6, 20, 10), "          ");  // no question yet
  EXPECT_STREQ(blank.birthDate, "01.02.90");
  const zor::ReplayedRun run = Replayed(journal_.log.path);
  std::string name = pc::ToCp866("Орлов Олег");
  name.resize(40, ' ');  // as the editor leaves the field
  EXPECT_EQ(run.personal, (std::vector<std::string>{name, "01.02.90", "13.12.26", "w"}));
}

// A sheet taken up again, with the times its run kept: the respondent waits a known time
// before each answer, and finds it in the milliseconds the screen keeps and the journal holds;
// the answers given before keep theirs, and the first one after the pause is marked.
TEST_F(RunJournal, ResumedSheetKeepsTheTimesAndMarksThePause) {
  Begin(headless::Script()
            .Gap(0)
            .After(2300)
            .Key(kYes)
            .After(4700)
            .Key(kNo)
            .After(900)
            .Key(kNo)
            .After(300)
            .Keys({key::kEsc, Ascii('+')}),
        zor::TestKind::kLeary);
  core::AnswerTimes times;
  core::BeginTimes(times, 128);
  core::TimeAnswer(times, 1, '+', 1234);
  core::TimeAnswer(times, 2, '-', 567);
  core::MarkPause(times);
  std::string answers(128, ' ');
  answers[0] = '+';
  answers[1] = '-';
  const zor::SheetResume resume{kYes, kNo, 2};
  const std::uint64_t shown = pc::MonotonicMs();
  EXPECT_EQ(zor::AnswerQuestions(zor::TestKind::kLeary, false, answers.data(), &journal_, &resume,
                                 &times),
            zor::AnswersEnd::kInterrupted);
  const std::vector<core::ItemRow> rows = core::ItemRowsOf(times);
  ASSERT_EQ(rows.size(), 5U);
  EXPECT_EQ(rows[0], (core::ItemRow{1, '+', 1234, 0, false}));
  EXPECT_EQ(rows[1], (core::ItemRow{2, '-', 567, 0, false}));
  // The sheet is drawn in no virtual time: the first question shows when it starts.
  EXPECT_EQ(rows[2], (core::ItemRow{3, '+', static_cast<std::uint32_t>(2300 - shown), 0, true}));
  EXPECT_EQ(rows[3], (core::ItemRow{4, '-', 4700, 0, false}));
  EXPECT_EQ(rows[4], (core::ItemRow{5, '-', 900, 0, false}));
  // The journal holds the same milliseconds for the answers it recorded.
  const zor::ReplayedRun run = Replayed(journal_.log.path);
  const std::vector<core::ItemRow> journaled = core::ItemRowsOf(run.times);
  ASSERT_EQ(journaled.size(), 3U);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(journaled[i].ms, rows[i + 2].ms) << i;
  }
}

// Each card's time runs from the card screen, or from the previous choice once its card has
// glided into place; the screen sees a key at its next tick, a little after it came.
TEST_F(RunJournal, CardChoicesKeepTheirTimes) {
  Begin(headless::Script()
            .Gap(0)
            .After(3000)
            .Key(key::kEnter)
            .After(5000)
            .Key(key::kEnter)
            .After(2000),
        zor::TestKind::kLuscher);
  char order[8] = {};
  core::AnswerTimes times;
  EXPECT_THROW(zor::ChooseCards(true, order, &journal_, nullptr, &times), headless::ScriptError);
  const std::vector<core::ItemRow> rows = core::ItemRowsOf(times);
  ASSERT_EQ(rows.size(), 2U);
  EXPECT_EQ(rows[0].item, 1);
  EXPECT_EQ(rows[1].item, 2);
  EXPECT_GE(rows[0].ms, 3000U);
  EXPECT_LE(rows[0].ms, 3300U);
  // The second card's wait, less the glide of the first.
  EXPECT_GE(rows[1].ms, 4000U);
  EXPECT_LE(rows[1].ms, 5300U);
  EXPECT_EQ(core::ItemRowsOf(Replayed(journal_.log.path).times), rows);
}

}  // namespace
