/*
 * Plays whole questionnaire runs on a headless machine with virtual time and checks the answers,
 * the sheet on the screen, the timer and the sounds. Run starts the screen, installs a tick
 * handler and calls AnswerQuestions with the fixture's answer buffer. WatchAt names the times at
 * which the handler keeps a snapshot, so it has to be called after SetUp and before Run. A run
 * begins by asking for the ДА and НЕТ keys, which is why the scripts start with two extra keys.
 * The last test calls the step function directly, without a screen.
 */
#include "zor/admin/questionnaire.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "core/banks/bank_format.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

using pc::KeyCode;
using zor::AnswersEnd;
using zor::TestKind;
namespace key = pc::key;

// These keys have no meaning until a run has chosen them: the first two keys of a script make 'a'
// the yes and 'l' the no.
const KeyCode kYes = key::Ascii('a');
const KeyCode kNo = key::Ascii('l');
const KeyCode kPlus = key::Ascii('+');
const KeyCode kMinus = key::Ascii('-');

constexpr int kYampolsky = 257;
constexpr int kLeary = 128;

// Question k of the Yampolsky bank has k % 3 + 1 lines.
std::string YampolskyBank() {
  // Question 1 has one line, question 2 two, question 3 three, and then it starts over. The
  // instruction follows as the last text.
  std::vector<std::string> bodies;
  bodies.reserve(kYampolsky + 1);
  for (int k = 0; k < kYampolsky; ++k) {
    std::string first = "Вопрос " + std::to_string(k + 1);
    if (k % 3 == 0) {
      bodies.push_back(fixture::Body({first}));
    } else if (k % 3 == 1) {
      bodies.push_back(fixture::Body({first, "вторая строка"}));
    } else {
      bodies.push_back(fixture::Body({first, "вторая строка", "третья строка"}));
    }
  }
  bodies.push_back(fixture::Body({"Инструкция."}));
  return fixture::Bank(bodies);
}

std::string LearyBank() {
  std::vector<std::string> bodies;
  bodies.reserve(kLeary + 1);
  for (int k = 0; k < kLeary; ++k) {
    // The second line must never reach the sheet, because the Leary sheet has one row for a
    // statement.
    bodies.push_back(fixture::Body({"Утверждение " + std::to_string(k + 1), "не показывается"}));
  }
  bodies.push_back(fixture::Body({"Инструкция."}));
  return fixture::Bank(bodies);
}

// Snapshots of the screen at the first tick from each of the given times on.
struct Moments {
  // Has to be in ascending order: only the next time not yet reached is compared with the clock.
  std::vector<std::uint64_t> at;
  std::vector<zortest::Snapshot> seen;
};

Moments& TheMoments() {
  // The tick handler takes no argument, so the times and snapshots live in a static that SetUp
  // empties for every test.
  static Moments moments;
  return moments;
}

void TakeMoments() {
  Moments& m = TheMoments();
  // A loop, since one tick can pass several of the times. Each then gets its own snapshot, and the
  // index of a snapshot stays the index of its time.
  while (m.seen.size() < m.at.size() && headless::NowMs() >= m.at[m.seen.size()]) {
    m.seen.push_back(zortest::TakeSnapshot());
  }
}

// Arms the snapshots for the next run.
void WatchAt(std::vector<std::uint64_t> times) {
  TheMoments() = {std::move(times), {}};
}

const pc::Cell& SeenCell(std::size_t moment, int row, int col) {
  // Both at() calls throw when the moment was never reached, so the test fails instead of reading
  // a missing snapshot.
  return TheMoments().seen.at(moment).at(zortest::CellIndex(row, col));
}

std::string SeenSpan(std::size_t moment, int row, int col, int count) {
  std::string cp866;
  for (int c = col; c < col + count; ++c) {
    cp866 += static_cast<char>(SeenCell(moment, row, c).ch);
  }
  return pc::GlyphsToUtf8(cp866);
}

class Questionnaire : public ::testing::Test {
 protected:
  // The folder is a member and thus already in place, so the banks land in the temporary folder. A
  // test can delete one afterwards to play a missing file.
  void SetUp() override {
    TheMoments() = {};
    testsupport::WriteFile("tyaques.mbt", YampolskyBank());
    testsupport::WriteFile("lyrques.mbt", LearyBank());
  }

  // Runs the screen on a cleared screen as the blank operations leave it.
  AnswersEnd Run(const headless::Script& script, TestKind test, bool newBlank, int sound = 0) {
    zortest::StartScreen(script, sound);
    pc::SetTickHandler(TakeMoments);
    zor::ClearRect(0, 0, 24, 79, zor::scheme.screen);
    int count = test == TestKind::kLeary ? kLeary : kYampolsky;
    if (newBlank) {
      // Junk in the buffer proves that a new blank is emptied by the questionnaire and not by the
      // caller.
      answers_.assign(static_cast<std::size_t>(count), 'x');
    }
    // Gives a stored blank its full length; whatever the test left out counts as unanswered.
    answers_.resize(static_cast<std::size_t>(count), ' ');
    AnswersEnd end = zor::AnswerQuestions(test, newBlank, answers_.data());
    // A key left over would mean that the run ended before the script did.
    EXPECT_TRUE(headless::ScriptDone());
    return end;
  }

  // The answers with only question q answered yes.
  static std::string OnlyYes(int count, int q) {
    std::string a(static_cast<std::size_t>(count), ' ');
    a[static_cast<std::size_t>(q)] = '+';
    return a;
  }

  testsupport::WorkInTempFolder folder_;
  std::string answers_;
};

TEST_F(Questionnaire, YampolskySheetAtTheFirstQuestion) {
  WatchAt({500});
  // Scripted keys come 100 ms apart and After adds to that: the keys are chosen at 100 and 200 ms,
  // and Esc comes at 1300. The snapshot at 500 ms therefore shows the first question at rest.
  EXPECT_EQ(Run(headless::Script().Keys({kYes, kNo}).After(1000).Keys({key::kEsc, kPlus}),
                TestKind::kYampolsky, true),
            AnswersEnd::kInterrupted);
  // A new blank starts empty, whatever the buffer held.
  EXPECT_EQ(answers_, std::string(kYampolsky, ' '));

  // A question's cell is at column 18 + 2 * (q % 30). Rows 2 to 6 hold the first 150 questions,
  // row 7 is a separator, and the rest start at row 8. The last row has 17 cells, since 257 = 8 *
  // 30 + 17.
  EXPECT_EQ(SeenSpan(0, 0, 0, 80),
            "    Тест   │      1 2 3 4 5 6 7 8 9 1 1 1 1 1 1 1 1 1 1 2 2 2 2 2 2 2 2 2 2 3   ");
  EXPECT_EQ(SeenSpan(0, 2, 0, 80),
            "   ЯМПОЛЬ- │   0 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │  ");
  EXPECT_EQ(SeenSpan(0, 7, 0, 80),
            "           │     ├─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┼─┤  ");
  EXPECT_EQ(SeenSpan(0, 11, 0, 80),
            "       1   │ 240 │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ │ ├─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┘  ");
  EXPECT_EQ(SeenSpan(0, 12, 0, 80),
            "           │     └─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┘" + std::string(28, ' '));
  EXPECT_EQ(SeenSpan(0, 13, 1, 78),
            "══════════╧══════════════════════════════════════════════════════════════════ ");
  EXPECT_EQ(SeenCell(0, 0, 1).attr, zor::scheme.questionGrid);
  EXPECT_EQ(SeenCell(0, 13, 78).attr, zor::scheme.questionGrid);
  // The sheet starts at column 1, so column 0 keeps the colour of the cleared screen.
  EXPECT_EQ(SeenCell(0, 0, 0).attr, zor::scheme.screen);

  // The current cell is marked; the number stands in the counter's colour.
  EXPECT_EQ(SeenCell(0, 2, 18).attr, zor::scheme.questionMark);
  EXPECT_EQ(SeenCell(0, 2, 20).attr, zor::scheme.questionGrid);
  EXPECT_EQ(SeenCell(0, 11, 5).attr, zor::scheme.questionCounter);

  // The question text in its frame.
  EXPECT_EQ(SeenSpan(0, 15, 5, 2), "╔═");
  EXPECT_EQ(SeenSpan(0, 19, 71, 2), "═╝");
  // The text area is 66 cells wide from column 6, and the text starts one cell in.
  EXPECT_EQ(SeenSpan(0, 16, 6, 66), " " + std::string("Вопрос 1") + std::string(57, ' '));
  EXPECT_EQ(SeenCell(0, 16, 7).attr, zor::scheme.questionCounter);
  EXPECT_EQ(SeenCell(0, 18, 71).attr, zor::scheme.questionCounter);
  EXPECT_EQ(SeenCell(0, 18, 72).attr, zor::scheme.questionGrid);

  // The two keys, their symbols, the timer's label and the hint.
  EXPECT_EQ(SeenSpan(0, 20, 10, 15), "╔═════════════╗");
  EXPECT_EQ(SeenSpan(0, 21, 10, 15), "║    a   ↑    ║");
  EXPECT_EQ(SeenSpan(0, 22, 10, 15), "║ клавиша ДА  ║");
  EXPECT_EQ(SeenSpan(0, 21, 56, 15), "║    l   ↓    ║");
  EXPECT_EQ(SeenSpan(0, 22, 56, 15), "║ клавиша НЕТ ║");
  // In each box the key's letter and its caption have the keys' colour, and the symbol shown in
  // the grid has the counter's.
  EXPECT_EQ(SeenCell(0, 21, 15).attr, zor::scheme.questionKeys);
  EXPECT_EQ(SeenCell(0, 21, 19).attr, zor::scheme.questionCounter);
  EXPECT_EQ(SeenCell(0, 22, 12).attr, zor::scheme.questionKeys);
  EXPECT_EQ(SeenCell(0, 21, 61).attr, zor::scheme.questionKeys);
  EXPECT_EQ(SeenCell(0, 21, 65).attr, zor::scheme.questionCounter);
  EXPECT_EQ(SeenSpan(0, 20, 34, 12), "Время (сек.)");
  EXPECT_EQ(SeenCell(0, 20, 34).attr, zor::scheme.questionKeys);
  EXPECT_EQ(SeenSpan(0, 24, 0, 80),
            "↑↓→←-управление.Выбранные клавиши 'ДА' и 'НЕТ'.<Enter>-закончить <ESC>- прервать");
}

TEST_F(Questionnaire, LearySheetShowsTheStatementOnItsOwnRow) {
  // Right comes at 200 + 300 + 100 = 600 ms, so the two moments lie on either side of it.
  WatchAt({500, 650});
  EXPECT_EQ(
      Run(headless::Script().Keys({kYes, kNo}).After(300).Keys({key::kRight, key::kEsc, kPlus}),
          TestKind::kLeary, true),
      AnswersEnd::kInterrupted);
  EXPECT_EQ(answers_, std::string(kLeary, ' '));
  EXPECT_EQ(SeenSpan(0, 2, 0, 14), "    ЛИРИ   │  ");
  // 128 = 4 * 30 + 8, so the last row has 8 cells and the line above the rest of it closes the
  // grid.
  EXPECT_EQ(SeenSpan(0, 6, 0, 80),
            "           │ 120 │ │ │ │ │ │ │ │ ├─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┴─┘  ");
  EXPECT_EQ(SeenSpan(0, 7, 0, 80), "           │     └─┴─┴─┴─┴─┴─┴─┴─┘" + std::string(46, ' '));
  EXPECT_EQ(SeenSpan(0, 10, 0, 13), " вопроса : │ ");
  EXPECT_EQ(SeenSpan(0, 17, 6, 66), " " + std::string("Утверждение 1") + std::string(52, ' '));
  // Rows 16 and 18 are not the Leary text's: the frame's inside stays as it was drawn.
  EXPECT_EQ(SeenCell(0, 16, 7).attr, zor::scheme.questionGrid);
  EXPECT_EQ(SeenCell(0, 17, 7).attr, zor::scheme.questionCounter);
  EXPECT_EQ(SeenSpan(1, 17, 7, 13), "Утверждение 2");
  EXPECT_EQ(SeenSpan(1, 11, 5, 4), "  2 ");
}

TEST_F(Questionnaire, AYampolskyQuestionWritesOnlyTheLinesItHas) {
  // The answers come at 400 and 500 ms, so the moments show questions 1, 2 and 3, with one, two
  // and three lines of text.
  WatchAt({350, 410, 510});
  Run(headless::Script()
          .Keys({kYes, kNo})
          .After(100)
          .Keys({kYes, kYes, key::kLeft, key::kEsc, kPlus}),
      TestKind::kYampolsky, true);
  EXPECT_EQ(SeenSpan(0, 16, 7, 64), "Вопрос 1" + std::string(56, ' '));
  EXPECT_EQ(SeenSpan(0, 17, 7, 64), std::string(64, ' '));
  EXPECT_EQ(SeenSpan(1, 16, 7, 8), "Вопрос 2");
  EXPECT_EQ(SeenSpan(1, 17, 7, 13), "вторая строка");
  // The third row must be blank, or a longer question shown before would shine through under a
  // shorter one.
  EXPECT_EQ(SeenSpan(1, 18, 7, 13), std::string(13, ' '));
  EXPECT_EQ(SeenSpan(2, 18, 7, 13), "третья строка");
  EXPECT_EQ(SeenSpan(2, 11, 5, 4), "  3 ");
}

TEST_F(Questionnaire, EveryQuestionAnsweredEndsAtOnce) {
  headless::Script script;
  script.Keys({kYes, kNo});
  std::string expected;
  for (int q = 0; q < kYampolsky; ++q) {
    // Three yes and four no in turn. Seven does not divide the 30 columns, so an answer drawn in
    // the wrong row is noticed: 149 % 7 = 2 is a yes, 150 % 7 = 3 and 256 % 7 = 4 are no.
    bool yes = q % 7 < 3;
    script.Key(yes ? kYes : kNo);
    expected += yes ? '+' : '-';
  }
  // With no gap left, Enter ends the run without a message or a question.
  script.Key(key::kEnter);
  EXPECT_EQ(Run(script, TestKind::kYampolsky, true), AnswersEnd::kDone);
  EXPECT_EQ(answers_, expected);
  // Each answer's symbol in its cell, the lower rows under the separator line.
  EXPECT_EQ(headless::RowSpan(2, 18, 5), "↑│↑│↑");
  EXPECT_EQ(headless::RowSpan(2, 24, 3), "↓│↓");
  EXPECT_EQ(headless::RowSpan(6, 76, 1), expected[149] == '+' ? "↑" : "↓");
  EXPECT_EQ(headless::RowSpan(8, 18, 1), expected[150] == '+' ? "↑" : "↓");
  EXPECT_EQ(headless::RowSpan(11, 50, 1), expected[256] == '+' ? "↑" : "↓");
  EXPECT_EQ(headless::Attr(2, 18), zor::scheme.questionKeys);
  // Enter unmarked the last question.
  EXPECT_EQ(headless::Attr(11, 50), zor::scheme.questionKeys);
  EXPECT_EQ(headless::RowSpan(11, 5, 4), "257 ");
}

TEST_F(Questionnaire, TheLastQuestionKeepsThePosition) {
  headless::Script script;
  script.Keys({kYes, kNo});
  // After the 128th answer the position has nowhere to go and stays at index 127.
  for (int q = 0; q < kLeary; ++q) script.Key(kYes);
  // Right does nothing at the last question; the next answer changes the same one.
  script.Keys({key::kRight, kNo, key::kEnter});
  EXPECT_EQ(Run(script, TestKind::kLeary, true), AnswersEnd::kDone);
  EXPECT_EQ(answers_, std::string(kLeary - 1, '+') + "-");
  // Index 126 is 120 + 6, so its cell is at column 18 + 12 = 30, and the last one at 32.
  EXPECT_EQ(headless::RowSpan(6, 30, 3), "↑│↓");
}

struct MoveCase {
  const char* name;
  TestKind test;
  std::vector<KeyCode> moves;
  // The zero-based index of the question, one less than the number on the sheet.
  int landsOn;
};

std::vector<KeyCode> Repeat(KeyCode k, int n) {
  return std::vector<KeyCode>(static_cast<std::size_t>(n), k);
}

std::vector<KeyCode> Then(std::vector<KeyCode> a, const std::vector<KeyCode>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class GridMoves : public Questionnaire, public testing::WithParamInterface<MoveCase> {};

TEST_P(GridMoves, LandOnTheQuestion) {
  const MoveCase& c = GetParam();
  headless::Script script;
  script.Keys({kYes, kNo});
  for (KeyCode k : c.moves) script.Key(k);
  // The yes marks the cell the moves ended on. An interrupted run keeps its answers in the buffer,
  // so the single '+' tells where that was.
  script.Keys({kYes, key::kEsc, kPlus});
  EXPECT_EQ(Run(script, c.test, true), AnswersEnd::kInterrupted);
  int count = c.test == TestKind::kLeary ? kLeary : kYampolsky;
  EXPECT_EQ(answers_, OnlyYes(count, c.landsOn));
}

const KeyCode kUp = key::kUp, kDown = key::kDown, kLeft = key::kLeft, kRight = key::kRight;

// Down adds 30 when that question exists: from 210 + 16 = 226 it reaches 256, while from 210 + 17
// = 227 it would need 257 and stays. Left and Right run on through the row ends, 30 to 29 and
// back, and the separator line does not count as a row.
INSTANTIATE_TEST_SUITE_P(
    Yampolsky, GridMoves,
    testing::Values(
        MoveCase{"LeftAtTheFirstQuestion", TestKind::kYampolsky, {kLeft}, 0},
        MoveCase{"UpInTheFirstRow", TestKind::kYampolsky, {kRight, kRight, kRight, kUp}, 3},
        MoveCase{"LeftFromColumnZeroToTheRowAbove", TestKind::kYampolsky, {kDown, kLeft}, 29},
        MoveCase{"RightFromColumn29ToTheNextRow", TestKind::kYampolsky,
                 Then(Repeat(kRight, 29), {kRight}), 30},
        MoveCase{"UpKeepsTheColumn", TestKind::kYampolsky, {kDown, kDown, kRight, kUp}, 31},
        MoveCase{"DownAcrossTheSeparator", TestKind::kYampolsky, Then(Repeat(kDown, 5), {kRight}),
                 151},
        MoveCase{"DownWithNoQuestionBelow", TestKind::kYampolsky,
                 Then(Repeat(kDown, 7), Then(Repeat(kRight, 17), {kDown})), 227},
        MoveCase{"DownToTheLastQuestion", TestKind::kYampolsky,
                 Then(Repeat(kDown, 7), Then(Repeat(kRight, 16), {kDown})), 256},
        MoveCase{"DownInTheLastRow", TestKind::kYampolsky, Repeat(kDown, 9), 240},
        MoveCase{"RightAtTheLastQuestion", TestKind::kYampolsky,
                 Then(Repeat(kDown, 8), Repeat(kRight, 18)), 256}),
    [](const testing::TestParamInfo<MoveCase>& p) { return p.param.name; });

// From 90 + 8 = 98 a step down would need 128, one past the end, so it stays; from 97 it reaches
// 127. Five Downs stop at 120 after the fourth, and Up leads back to 90.
INSTANTIATE_TEST_SUITE_P(
    Leary, GridMoves,
    testing::Values(MoveCase{"DownWithNoStatementBelow", TestKind::kLeary,
                             Then(Repeat(kDown, 3), Then(Repeat(kRight, 8), {kDown})), 98},
                    MoveCase{"DownToTheLastStatement", TestKind::kLeary,
                             Then(Repeat(kDown, 3), Then(Repeat(kRight, 7), {kDown})), 127},
                    MoveCase{"UpFromTheLastRow", TestKind::kLeary, Then(Repeat(kDown, 5), {kUp}),
                             90}),
    [](const testing::TestParamInfo<MoveCase>& p) { return p.param.name; });

TEST_F(Questionnaire, MovingUnmarksTheCellItLeaves) {
  WatchAt({450});
  Run(headless::Script().Keys({kYes, kNo}).After(100).Keys({kDown, key::kEsc, kPlus}),
      TestKind::kYampolsky, true);
  // The cell left behind takes the answered cells' colour although it has no answer; it does not
  // return to the grid's colour.
  EXPECT_EQ(SeenCell(0, 2, 18).attr, zor::scheme.questionKeys);
  EXPECT_EQ(SeenCell(0, 3, 18).attr, zor::scheme.questionMark);
  EXPECT_EQ(SeenSpan(0, 11, 5, 4), " 31 ");
}

TEST_F(Questionnaire, AGapAsksAndPlusGoesBackToIt) {
  headless::Script script;
  script.Keys({kYes, kNo});
  // Answers questions 1 to 40 with no. The 86 yes answers further on cover 42 to 127, which leaves
  // 41 and 128 open.
  for (KeyCode k : Repeat(kNo, 40)) script.Key(k);
  // Leave question 41 open, answer the rest but the last.
  script.Key(kRight);
  for (KeyCode k : Repeat(kYes, kLeary - 42)) script.Key(k);
  script.Key(key::kEnter);
  // The number of keys up to and including Enter, 2 + 40 + 1 + 86 + 1 = 130, at 100 ms each, gives
  // 13000 ms. The next key closes the message at 13100, so the two moments show the message and
  // then the question.
  std::uint64_t messageAt = 100 * (2 + 40 + 1 + kLeary - 42 + 1);
  WatchAt({messageAt + 10, messageAt + 110});
  // The message, then '+' to go on: the open question is the current one.
  script.Keys({key::kEnter, kPlus, kNo, key::kEnter, key::kEnter, kPlus, kYes, key::kEnter});
  // The first '+' leads to question 41. Its answer leaves 128 open, so Enter asks again and the
  // second '+' leads there.
  EXPECT_EQ(Run(script, TestKind::kLeary, true), AnswersEnd::kDone);
  std::string expected = std::string(40, '-') + "-" + std::string(kLeary - 42, '+') + "+";
  EXPECT_EQ(answers_, expected);
  EXPECT_NE(SeenSpan(0, 13, 0, 80).find("Необходимо заполнить все поля бланка !"),
            std::string::npos)
      << SeenSpan(0, 13, 0, 80);
  EXPECT_NE(SeenSpan(1, 13, 0, 80).find("Продолжим ответы на вопросы (+/-) ?"), std::string::npos)
      << SeenSpan(1, 13, 0, 80);
}

TEST_F(Questionnaire, MinusEndsWithTheGapsKept) {
  headless::Script script;
  // After Right and one yes, the first Enter brings the message, the second closes it, and minus
  // declines to go on. The end still counts as done, and the open questions stay blank.
  script.Keys({kYes, kNo, kRight, kYes, key::kEnter, key::kEnter, kMinus});
  EXPECT_EQ(Run(script, TestKind::kLeary, true), AnswersEnd::kDone);
  EXPECT_EQ(answers_, OnlyYes(kLeary, 1));
}

TEST_F(Questionnaire, EnterOnTheQuestionGoesOnByDefault) {
  headless::Script script;
  // Enter answers the question "go on" with its default; the position moves to the gap.
  script.Keys({kYes, kNo, kRight, kRight, key::kEnter, key::kEnter, key::kEnter, kNo});
  script.Keys({key::kEsc, kPlus});
  EXPECT_EQ(Run(script, TestKind::kYampolsky, true), AnswersEnd::kInterrupted);
  std::string expected(kYampolsky, ' ');
  // The no went to the first question, so going on moved the position from the third back to the
  // first gap.
  expected[0] = '-';
  EXPECT_EQ(answers_, expected);
}

TEST_F(Questionnaire, EscAsksAndMinusGoesOn) {
  WatchAt({410});
  headless::Script script;
  // Minus returns to the same question, which the next no then answers. The second Esc is
  // confirmed by Enter, because '+' is the default offered here.
  script.Keys({kYes, kNo, kYes, key::kEsc, kMinus, kNo, key::kEsc, key::kEnter});
  EXPECT_EQ(Run(script, TestKind::kYampolsky, true), AnswersEnd::kInterrupted);
  EXPECT_EQ(answers_.substr(0, 3), "+- ");
  EXPECT_NE(SeenSpan(0, 13, 0, 80).find("Вы действительно хотите закончить (+/-) ?"),
            std::string::npos)
      << SeenSpan(0, 13, 0, 80);
  EXPECT_EQ(SeenSpan(0, 14, 39, 1), "+");
}

TEST_F(Questionnaire, AStoredBlankShowsItsAnswers) {
  WatchAt({250});
  answers_ = std::string(kYampolsky, '+');
  answers_[1] = '-';
  answers_[150] = '-';
  answers_[2] = ' ';
  // Anything other than '+' or '-' counts as open: the cell is drawn blank and the search for gaps
  // stops at it, just as for a blank.
  answers_[3] = '?';
  headless::Script script;
  // Every answer but two stays; the gaps are found from the first.
  script.Keys({kYes, kNo, key::kEnter, key::kEnter, kPlus, kNo, key::kEnter, key::kEnter, kPlus,
               kYes, key::kEnter});
  EXPECT_EQ(Run(script, TestKind::kYampolsky, false), AnswersEnd::kDone);
  std::string expected(kYampolsky, '+');
  expected[1] = '-';
  expected[2] = '-';
  expected[150] = '-';
  // Two rounds fill the two gaps in order, index 2 with no and index 3 with yes. The no stored at
  // index 150 is untouched.
  EXPECT_EQ(answers_, expected);
  // Stored answers are drawn before any key is pressed on the sheet.
  EXPECT_EQ(SeenSpan(0, 2, 18, 9), "↑│↓│ │ │↑");
  EXPECT_EQ(SeenSpan(0, 8, 18, 3), "↓│↑");
  EXPECT_EQ(SeenCell(0, 2, 22).attr, zor::scheme.questionGrid);
}

TEST_F(Questionnaire, AStoredBlankWithEveryAnswerEndsAtOnce) {
  answers_ = std::string(kLeary, '-');
  EXPECT_EQ(Run(headless::Script().Keys({kYes, kNo, key::kEnter}), TestKind::kLeary, false),
            AnswersEnd::kDone);
  // Enter right after choosing the keys finds no gap, so the run ends without a change.
  EXPECT_EQ(answers_, std::string(kLeary, '-'));
}

struct SymbolCase {
  std::uint8_t choice;
  const char* yes;
  const char* no;
};

class AnswerSymbols : public Questionnaire, public testing::WithParamInterface<SymbolCase> {};

TEST_P(AnswerSymbols, ShowInTheGridAndBesideTheKeys) {
  headless::Script script;
  script.Keys({kYes, kNo, kYes, kNo, key::kEsc, kPlus});
  zortest::StartScreen(script);
  // Set between the start of the screen and the questionnaire, which is why this test does not go
  // through Run.
  zor::settings.answerSymbols = GetParam().choice;
  answers_.assign(kLeary, ' ');
  EXPECT_EQ(zor::AnswerQuestions(TestKind::kLeary, true, answers_.data()),
            AnswersEnd::kInterrupted);
  std::string both = std::string(GetParam().yes) + "│" + GetParam().no;
  // The first two questions were answered yes and no, so their neighbouring cells show both
  // symbols of the pair.
  EXPECT_EQ(headless::RowSpan(2, 18, 3), both);
  EXPECT_EQ(headless::RowSpan(21, 19, 1), GetParam().yes);
  EXPECT_EQ(headless::RowSpan(21, 65, 1), GetParam().no);
}

INSTANTIATE_TEST_SUITE_P(Choices, AnswerSymbols,
                         testing::Values(SymbolCase{0, "↑", "↓"}, SymbolCase{1, "▲", "▼"},
                                         SymbolCase{2, "▀", "▄"}, SymbolCase{3, "y", "n"},
                                         SymbolCase{4, "д", "н"},
                                         // A damaged settings file: the first pair.
                                         SymbolCase{200, "↑", "↓"}));

// Upper and lower case count as the same key, for Latin and Cyrillic letters alike, with ё tested
// apart from the rest of the alphabet.
TEST_F(Questionnaire, TheNoKeyMustDifferFromTheYesKey) {
  struct Case {
    KeyCode yes, sameNo;
  };
  const Case cases[] = {
      {kYes, kYes},
      {kYes, key::Ascii('A')},
      {key::Typed(U'ф'), key::Typed(U'Ф')},
      {key::Typed(U'Я'), key::Typed(U'я')},
      {key::Typed(U'ё'), key::Typed(U'Ё')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sameNo);
    // The refused key only chirps; the next one is the НЕТ key.
    Run(headless::Script().Keys({c.yes, c.sameNo, kNo, c.yes, kNo, key::kEsc, kPlus}),
        TestKind::kLeary, true, 1);
    // The yes and no given afterwards are recorded as such, so the refused key replaced neither
    // choice.
    EXPECT_EQ(answers_.substr(0, 3), "+- ");
    EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587}));
  }
}

TEST_F(Questionnaire, EnterIsNoAnswerKey) {
  headless::Script script;
  // Enter is turned down for both choices and the notice appears again each time. The final no
  // answers the first question, which shows that both keys were chosen in the end.
  script.Keys({key::kEnter, kYes, key::kEnter, kNo, kNo, key::kEsc, kPlus});
  Run(script, TestKind::kLeary, true, 1);
  EXPECT_EQ(answers_.substr(0, 2), "- ");
  // The notice's rising scale, twice.
  std::vector<int> scale = {523, 587, 659, 698, 783, 880, 987};
  std::vector<int> twice = scale;
  twice.insert(twice.end(), scale.begin(), scale.end());
  EXPECT_EQ(zortest::ToneHz(), twice);
}

TEST_F(Questionnaire, EscWhileChoosingAsksWithMinusByDefault) {
  // Esc comes at 100 ms and Enter at 200, then yes is chosen at 300. The moments thus show the
  // notice for ДА, the question about leaving, and the notice for НЕТ.
  WatchAt({50, 150, 350});
  headless::Script script;
  // Esc, then Enter takes the default '-': the notice comes again.
  script.Keys({key::kEsc, key::kEnter, kYes, key::kEsc, kMinus, kNo, kNo, key::kEsc, kPlus});
  EXPECT_EQ(Run(script, TestKind::kYampolsky, true), AnswersEnd::kInterrupted);
  EXPECT_EQ(answers_.substr(0, 2), "- ");
  EXPECT_NE(SeenSpan(0, 16, 0, 80).find("Выберите клавишу, которая будет соответствовать"),
            std::string::npos)
      << SeenSpan(0, 16, 0, 80);
  EXPECT_NE(SeenSpan(0, 17, 0, 80).find("ДА"), std::string::npos);
  EXPECT_NE(SeenSpan(0, 18, 0, 80).find("ответу."), std::string::npos);
  EXPECT_NE(SeenSpan(1, 16, 0, 80).find("Вы действительно хотите закончить (+/-) ?"),
            std::string::npos)
      << SeenSpan(1, 16, 0, 80);
  // The default is '-' here, while on the sheet itself it is '+': a stray Enter goes on choosing.
  EXPECT_EQ(SeenSpan(1, 17, 39, 1), "-");
  EXPECT_NE(SeenSpan(2, 17, 0, 80).find("НЕТ"), std::string::npos) << SeenSpan(2, 17, 0, 80);
}

TEST_F(Questionnaire, EscConfirmedWhileChoosingLoadsNothing) {
  // An attempt to load the missing bank would bring up an error message and need one more key than
  // the script has.
  std::remove("tyaques.mbt");
  EXPECT_EQ(Run(headless::Script().Keys({kYes, key::kEsc, kPlus}), TestKind::kYampolsky, true),
            AnswersEnd::kInterrupted);
  // A new blank is emptied even when the run stops before the first question.
  EXPECT_EQ(answers_, std::string(kYampolsky, ' '));
}

TEST_F(Questionnaire, AMissingBankInterruptsAfterItsMessage) {
  std::remove("lyrques.mbt");
  WatchAt({250});
  // The keys are chosen first and the bank is loaded afterwards, so the message follows the second
  // key. Enter closes it and the run ends as interrupted.
  EXPECT_EQ(Run(headless::Script().Keys({kYes, kNo, key::kEnter}), TestKind::kLeary, true),
            AnswersEnd::kInterrupted);
  EXPECT_NE(SeenSpan(0, 3, 0, 80).find("LYRQUES.MBT"), std::string::npos) << SeenSpan(0, 3, 0, 80);
}

struct OfferedKey {
  KeyCode code;
  bool refused;
};

class AnswerKeyChoice : public Questionnaire, public testing::WithParamInterface<OfferedKey> {};

TEST_P(AnswerKeyChoice, KeypadKeysAreRefused) {
  KeyCode offered = GetParam().code;
  WatchAt({150});
  headless::Script script;
  if (GetParam().refused) {
    // The Enter closes the refusal's message, after which the choice starts over with ordinary
    // keys.
    script.Keys({offered, key::kEnter, kYes, kNo, kYes, kNo, key::kEsc, kPlus});
  } else {
    // An accepted key has to work as an answer too, so it is pressed again on the sheet and must
    // give the '+'.
    script.Keys({offered, kNo, offered, kNo, key::kEsc, kPlus});
  }
  Run(script, TestKind::kLeary, true, 1);
  EXPECT_EQ(answers_.substr(0, 3), "+- ");
  if (GetParam().refused) {
    EXPECT_NE(SeenSpan(0, 16, 0, 80).find("Используйте клавиши основной клавиатуры !"),
              std::string::npos)
        << SeenSpan(0, 16, 0, 80);
    // A refusal chirps once, two tones; an accepted key makes no sound at all.
    EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587}));
  } else {
    EXPECT_EQ(zortest::ToneHz(), std::vector<int>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Keys, AnswerKeyChoice,
                         testing::Values(OfferedKey{key::kHome, true}, OfferedKey{key::kUp, true},
                                         OfferedKey{0x4A2D, true},  // keypad minus
                                         OfferedKey{0x4E2B, true},  // keypad plus
                                         OfferedKey{0x4737, true},  // keypad 7
                                         OfferedKey{key::kDel, true},
                                         OfferedKey{0x5400, false},  // Shift+F1
                                         OfferedKey{key::F(10), false}, OfferedKey{0x46FF, false}));

TEST_F(Questionnaire, OtherKeysOnlyChirp) {
  Run(headless::Script().Keys({kYes, kNo, key::Ascii('x'), key::kTab, key::kEsc, kPlus}),
      TestKind::kLeary, true, 1);
  EXPECT_EQ(answers_, std::string(kLeary, ' '));
  // One chirp for the letter and one for Tab. Neither moves the position nor writes an answer.
  EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587, 523, 587}));
}

// The bar's cells as (character, attribute) pairs for a compact comparison.
std::string Bar(std::size_t moment) {
  std::string s;
  // The bar is 16 cells on row 21. A cell becomes its character and the low half of its attribute
  // as a hex digit, so a filled blue cell reads "█9", and an unexpected character shows up as "?".
  for (int c = 32; c < 48; ++c) {
    const pc::Cell& cell = SeenCell(moment, 21, c);
    s += cell.ch == 0xDB ? "█" : cell.ch == ' ' ? " " : "?";
    s += "0123456789ABCDEF"[cell.attr & 0x0F];
  }
  return s;
}

std::string Bar(const std::string& attrs) {
  // Builds the same form from the colours alone, for bars that consist of full blocks.
  std::string s;
  for (char a : attrs) {
    s += "█";
    s += a;
  }
  return s;
}

TEST_F(Questionnaire, TheTimerFillsItsBarOnceASecondAndChangesColour) {
  WatchAt({3500, 16500, 17500, 97500});
  headless::Script script;
  script.Keys({kYes, kNo}).After(100000).Keys({key::kEsc, kPlus});
  Run(script, TestKind::kLeary, true, 1);
  // Each second paints one cell, so after three seconds three are blue and 13 still white.
  EXPECT_EQ(Bar(0), Bar("999FFFFFFFFFFFFF"));
  EXPECT_EQ(SeenSpan(0, 22, 36, 6), "     3");
  EXPECT_EQ(SeenCell(0, 22, 36).attr, zor::scheme.questionCounter);
  EXPECT_EQ(Bar(1), Bar("9999999999999999"));
  EXPECT_EQ(SeenSpan(1, 22, 36, 6), "    16");
  // The 17th second starts over at the left in the next colour and leaves the rest of the full bar
  // standing.
  EXPECT_EQ(Bar(2), Bar("A999999999999999"));
  EXPECT_EQ(SeenSpan(2, 22, 36, 6), "    17");
  // 9, 10, 11, 12, 13, 14 and 9 again.
  EXPECT_EQ(Bar(3), Bar("9EEEEEEEEEEEEEEE"));
  EXPECT_EQ(SeenSpan(3, 22, 36, 6), "    97");
  // A chirp for every full bar, at its sixteenth second.
  std::vector<headless::Tone> tones = headless::Tones();
  ASSERT_EQ(tones.size(), 12u);
  for (std::size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(tones[2 * i].hz, 523);
    // The seconds follow the clock and not the moment the question appeared: the sheet opens at
    // 200 ms, yet the 16th second falls at 16000.
    EXPECT_EQ(tones[2 * i].startMs, 16000 * (i + 1));
    EXPECT_EQ(tones[2 * i + 1].hz, 587);
  }
}

TEST_F(Questionnaire, TheTimerStartsAgainForEveryQuestionShown) {
  // The first question from 200 ms, the second from 5300 ms, the first again from 8300 ms.
  WatchAt({4900, 5400, 7800, 8320});
  headless::Script script;
  script.Keys({kYes, kNo}).After(5000).Key(kRight).After(2900).Keys({kLeft, key::kEsc, kPlus});
  Run(script, TestKind::kLeary, true);
  EXPECT_EQ(SeenSpan(0, 22, 36, 6), "     4");
  EXPECT_EQ(SeenSpan(0, 11, 5, 4), "  1 ");
  // A new question: the bar is white again and the seconds are cleared.
  EXPECT_EQ(Bar(1), Bar("FFFFFFFFFFFFFFFF"));
  // Neither the old number nor its colour may stay behind, since the first second of the new
  // question has not passed yet.
  EXPECT_EQ(SeenSpan(1, 22, 32, 19), std::string(19, ' '));
  EXPECT_EQ(SeenCell(1, 22, 36).attr, zor::scheme.questionGrid);
  EXPECT_EQ(SeenCell(1, 21, 48).attr, zor::scheme.questionGrid);
  EXPECT_EQ(SeenSpan(1, 11, 5, 4), "  2 ");
  EXPECT_EQ(Bar(2), Bar("99FFFFFFFFFFFFFF"));
  EXPECT_EQ(SeenSpan(2, 22, 36, 6), "     2");
  EXPECT_EQ(SeenSpan(3, 11, 5, 4), "  1 ");
  // Coming back to a question does not resume its old time. The moment lies between Left at 8300
  // ms and Esc at 8400.
  EXPECT_EQ(Bar(3), Bar("FFFFFFFFFFFFFFFF"));
  EXPECT_EQ(SeenSpan(3, 22, 36, 6), std::string(6, ' '));
}

// The Leary sheet's 128 questions: four rows of 30 and a fifth of 8.
TEST(SheetStep, EveryKeyAtTheEdgesOfTheGrid) {
  using zor::SheetAction;
  struct Case {
    const char* what;
    int question;
    KeyCode key;
    SheetAction action;
    int next;
    // A blank when the key gave no answer, so a caller must look at the action before storing it.
    char answer;
  };
  // clang-format off
  const Case cases[] = {
      {"yes goes on",                 5,   kYes,          SheetAction::kAnswer,  6,   '+'},
      {"no goes on",                  5,   kNo,           SheetAction::kAnswer,  6,   '-'},
      {"an answer to the last stays", 127, kYes,          SheetAction::kAnswer,  127, '+'},
      {"Up a row",                    40,  key::kUp,      SheetAction::kMove,    10,  ' '},
      {"Up on the first row",         29,  key::kUp,      SheetAction::kMove,    29,  ' '},
      {"Down a row",                  97,  key::kDown,    SheetAction::kMove,    127, ' '},
      {"Down past the last",          98,  key::kDown,    SheetAction::kMove,    98,  ' '},
      {"Left",                        30,  key::kLeft,    SheetAction::kMove,    29,  ' '},
      {"Left at the first",           0,   key::kLeft,    SheetAction::kMove,    0,   ' '},
      {"Right",                       29,  key::kRight,   SheetAction::kMove,    30,  ' '},
      {"Right at the last",           127, key::kRight,   SheetAction::kMove,    127, ' '},
      {"Esc",                         7,   key::kEsc,     SheetAction::kStop,    7,   ' '},
      {"Enter",                       7,   key::kEnter,   SheetAction::kFinish,  7,   ' '},
      {"another key",                 7,   key::kHome,    SheetAction::kRefused, 7,   ' '},
  };
  // clang-format on
  for (const Case& c : cases) {
    // The step works from its arguments alone, so the edges can be checked without a script: 97 +
    // 30 is the last index, 127, while 98 + 30 would be 128, and the position stays.
    const zor::SheetStep step = zor::StepSheet(c.question, kLeary, c.key, kYes, kNo);
    EXPECT_EQ(step.action, c.action) << c.what;
    EXPECT_EQ(step.question, c.next) << c.what;
    EXPECT_EQ(step.answer, c.answer) << c.what;
  }
}

}  // namespace
