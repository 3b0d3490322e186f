/*
 * Drives the self-test with scripted keys and reads what it shows off a simulated text screen.
 * Tests that stop half way go through RunUntilInputEnds, which lets KmtMain fail at the first wait
 * the script cannot serve and leaves the screen to be inspected; tests of complete runs install
 * the script themselves and check the return value. A script that answers questions first spends
 * one key on the instruction. Rows are asserted exactly, because the layout depends on how the
 * lines scroll through a window of 12 rows and 58 columns.
 */
#include "kmt/self_test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "platform/machine/platform.h"
#include "tests/support/shown_cursor.h"

namespace {

using headless::Script;
namespace key = pc::key;

// The output window on the screen, 0-based: rows 8-19, columns 7-64.
constexpr int kTop = 8;
constexpr int kLeft = 7;
constexpr int kBottom = 19;
constexpr int kRight = 64;

// A box character takes several bytes in UTF-8, so the count-and-char constructor of std::string
// cannot repeat it.
std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) {
    out += s;
  }
  return out;
}

// 55 rules and two corners make 57 columns, one less than the window has, so the last column stays
// free beside a box.
const std::string kTopBorder = "╔" + Repeat("═", 55) + "╗";
const std::string kBottomBorder = "╚" + Repeat("═", 55) + "╝";

// A window row (1-12) as far as a box reaches, 57 columns.
std::string WindowRow(int row) {
  return headless::RowSpan(kTop + row - 1, kLeft, 57);
}

// Returns an AssertionResult so that a failure prints the row itself, which a bare starts_with
// would reduce to "false".
testing::AssertionResult StartsWith(const std::string& row, std::string_view start) {
  if (row.starts_with(start)) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "\"" << row << "\" does not start with \"" << start << "\"";
}

// Runs the test until the script runs out, leaving the screen where it stopped.
void RunUntilInputEnds(const Script& script) {
  headless::Install(script);
  // A normal return throws nothing and fails here, so a run that ends before asking for more input
  // is caught as well.
  EXPECT_THROW(kmt::KmtMain(), headless::ScriptError);
}

// The space is used up by the instruction; keys added after it go to the first question.
Script AfterInstruction() {
  return Script().Key(key::Ascii(' '));
}

TEST(KmtRun, TheInstructionWaitsInTheWindowOnABlackScreen) {
  RunUntilInputEnds(Script());
  for (int row = 0; row < pc::kRows; ++row) {
    for (int col = 0; col < pc::kCols; ++col) {
      bool inWindow = row >= kTop && row <= kBottom && col >= kLeft && col <= kRight;
      // ASSERT ends the test at the first wrong cell; a shifted window would otherwise report
      // hundreds of them.
      ASSERT_EQ(headless::Attr(row, col), inWindow ? 0x51 : 0x07) << row << "," << col;
      if (!inWindow) {
        ASSERT_EQ(headless::RowSpan(row, col, 1), " ") << row << "," << col;
      }
    }
  }
  // The full layout of a box of ten lines: row 1 blank, the box on rows 2-11, the cursor at the
  // start of row 12.
  EXPECT_EQ(headless::RowSpan(kTop, kLeft, 58), std::string(58, ' '));
  EXPECT_EQ(WindowRow(2), kTopBorder);
  EXPECT_EQ(WindowRow(3), "║" + std::string(55, ' ') + "║");
  EXPECT_EQ(WindowRow(4), "║  Т Е С Т   Н А   К О М М У Н И К А Б Е Л Ь Н О С Т Ь  ║");
  EXPECT_EQ(WindowRow(9), "║  \"да\" -Y, \"нет\" -N, \"иногда\" -S  и нажать <ENTER>     ║");
  EXPECT_EQ(WindowRow(11), kBottomBorder);
  EXPECT_EQ(pc::CursorRow(), kBottom);
  EXPECT_EQ(pc::CursorCol(), kLeft);
}

// Any key ends the instruction and is not taken for the first answer.
TEST(KmtRun, TheKeyAfterTheInstructionIsDiscarded) {
  // A y would be a valid answer and Enter an empty one. F1 and Up read as two characters, so a
  // second half left behind could turn up on the answer row, as "H" does for Up (0x48).
  for (pc::KeyCode k : {key::Ascii('y'), key::F(1), key::kEnter, key::kUp}) {
    RunUntilInputEnds(Script().Key(k));
    // A blank first row shows that no answer was refused, as the refusal message would stand here.
    EXPECT_EQ(WindowRow(1), std::string(57, ' ')) << k;
    EXPECT_EQ(WindowRow(2), kTopBorder) << k;
    EXPECT_TRUE(StartsWith(WindowRow(5), "║  1. Вам предстоит деловая встреча")) << k;
    EXPECT_EQ(headless::RowSpan(kBottom, kLeft, 58), std::string(58, ' ')) << k;
    EXPECT_EQ(pc::CursorCol(), kLeft) << k;
  }
}

// One complete run. Besides refused lines, lines must hold exactly sixteen accepted answers, one
// for each question.
struct RunCase {
  const char* name;
  std::vector<std::string> lines;  // every line typed, refused ones included
  const char* result;              // the first words of the result text
};

std::vector<std::string> Times(int n, const std::string& line) {
  return std::vector<std::string>(static_cast<std::size_t>(n), line);
}

// Takes a by value, so it can be extended and returned without changing the caller's list.
std::vector<std::string> Join(std::vector<std::string> a, const std::vector<std::string>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(KmtRun, AnswersLeadToTheResultTextOfTheirBand) {
  // A y counts 2, an s 1 and an n 0, in either case, and the first character decides. Fourteen y,
  // one s and one n make 29, the top of the band 25-29; fifteen y and one n make 30, the bottom of
  // the next. Twelve "yes" and four "No" make 24.
  const RunCase cases[] = {
      {"sixteen y", Times(16, "y"), "Вы явно некоммуникабельны, и это беда, от"},
      {"sixteen n", Times(16, "n"), "Ваша общительность явно чрезмерна"},
      {"sixteen s", Times(16, "s"), "У Вас нормальная коммуникабельность."},
      {"upper case", Times(16, "Y"), "Вы явно некоммуникабельны"},
      {"words after the letter", Join(Times(12, "yes"), Times(4, "No")),
       "Вы достаточно общительны, в незнакомой обста-"},
      {"refused lines asked again", Join({"да", "", "1", " y", "Y"}, Times(15, "y")),
       "Вы явно некоммуникабельны"},
      {"a long line", Join({std::string(200, 'S')}, Times(15, "S")),
       "У Вас нормальная коммуникабельность."},
      {"29 and 30", Join(Times(14, "y"), {"s", "n"}), "Вы замкнуты, неразговорчивы"},
      {"30", Join(Times(15, "y"), {"n"}), "Вы явно некоммуникабельны"},
      {"13", Join(Times(6, "y"), Join({"s"}, Times(9, "n"))), "Вы, должно быть,"},
      {"14", Join(Times(7, "y"), Times(9, "n")), "У Вас нормальная"},
      {"5", Join(Times(2, "y"), Join({"s"}, Times(13, "n"))), "Ваша общительность"},
      {"6", Join(Times(3, "y"), Times(13, "n")), "Вы, должно быть,"},
  };
  for (const RunCase& c : cases) {
    Script script = AfterInstruction();
    for (const std::string& line : c.lines) {
      script.Text(line).Key(key::kEnter);
    }
    // The run reads one more line after the result. Were an answer too many or too few taken, this
    // line would land in the wrong place, and the return value, ScriptDone or the row checked
    // below would show it.
    script.Text("конец").Key(key::kEnter);
    headless::Install(script);
    EXPECT_EQ(kmt::KmtMain(), 0) << c.name;
    EXPECT_TRUE(headless::ScriptDone()) << c.name;
    // The Enter that ends the last line scrolls the blank line above the box away.
    EXPECT_EQ(WindowRow(1), kTopBorder) << c.name;
    EXPECT_EQ(WindowRow(10), kBottomBorder) << c.name;
    EXPECT_TRUE(StartsWith(WindowRow(11), "конец ")) << c.name;
    // The whole screen is searched, so the row where the result text starts does not matter; the
    // border and two spaces in front tie the match to the start of a box line.
    std::string screen = headless::ScreenText();
    EXPECT_NE(screen.find("║  " + std::string(c.result)), std::string::npos) << c.name << "\n"
                                                                             << screen;
  }
}

// Without Backspace the first character would be y and the score 26.
TEST(KmtRun, BackspaceTakesBackTheFirstCharacter) {
  Script script = AfterInstruction();
  script.Text("y").Key(key::kBackspace).Text("n").Key(key::kEnter);
  // The corrected n, twelve y and three n are sixteen answers worth 24, the top of the band 19-24,
  // so two points more would bring up another text.
  for (int i = 0; i < 12; ++i) {
    script.Text("y").Key(key::kEnter);
  }
  for (int i = 0; i < 3; ++i) {
    script.Text("n").Key(key::kEnter);
  }
  script.Key(key::kEnter);
  headless::Install(script);
  EXPECT_EQ(kmt::KmtMain(), 0);
  EXPECT_NE(headless::ScreenText().find("Вы достаточно общительны"), std::string::npos)
      << headless::ScreenText();
}

TEST(KmtRun, ARefusedAnswerShowsTheMessageAboveTheBoxAgain) {
  // A Cyrillic letter, an empty line, an unknown letter, and a valid letter that is not the first
  // character.
  for (const char* line : {"д", "", "x", "?y"}) {
    RunUntilInputEnds(AfterInstruction().Text(line).Key(key::kEnter));
    // The message has 14 characters, and 43 spaces fill it up to 57 columns. With ten box lines
    // and the answer row it takes all twelve rows, so the refused line has scrolled out.
    EXPECT_EQ(WindowRow(1), "повторите ввод" + std::string(43, ' ')) << line;
    EXPECT_EQ(WindowRow(2), kTopBorder) << line;
    EXPECT_TRUE(StartsWith(WindowRow(5), "║  1. Вам предстоит деловая встреча")) << line;
    EXPECT_EQ(WindowRow(11), kBottomBorder) << line;
    EXPECT_EQ(headless::RowSpan(kBottom, kLeft, 58), std::string(58, ' ')) << line;
  }
}

TEST(KmtRun, RefusedAgainAndAgainTheMessageStaysInSight) {
  // Two refusals must leave the same picture as one: the second message replaces the first instead
  // of pushing the box down.
  RunUntilInputEnds(AfterInstruction().Text("д").Key(key::kEnter).Text("н").Key(key::kEnter));
  EXPECT_TRUE(StartsWith(WindowRow(1), "повторите ввод"));
  EXPECT_EQ(WindowRow(2), kTopBorder);
  EXPECT_EQ(WindowRow(11), kBottomBorder);
}

// The twelfth box is a line shorter, so the line typed before the message stays in sight.
TEST(KmtRun, TheShorterTwelfthBoxAskedAgain) {
  Script script = AfterInstruction();
  // Eleven accepted answers bring up the twelfth question.
  for (int i = 0; i < 11; ++i) {
    script.Text("n").Key(key::kEnter);
  }
  RunUntilInputEnds(script.Text("ja").Key(key::kEnter));
  // The refused line, the message, nine box lines and the answer row add up to the twelve rows of
  // the window.
  EXPECT_TRUE(StartsWith(WindowRow(1), "ja"));
  EXPECT_TRUE(StartsWith(WindowRow(2), "повторите ввод"));
  EXPECT_EQ(WindowRow(3), kTopBorder);
  EXPECT_TRUE(StartsWith(WindowRow(5), "║  12. Боитесь ли Вы участвовать в ко"));
  EXPECT_EQ(WindowRow(11), kBottomBorder);
}

TEST(KmtRun, ALongLineStaysOnItsRowAndKeepsTheBox) {
  RunUntilInputEnds(AfterInstruction().Text(std::string(100, 'y')));
  // Of the 100 characters 57 are shown, and the cursor rests in the 58th column. Filling that
  // column too would wrap the line and scroll the box up.
  EXPECT_EQ(headless::RowSpan(kBottom, kLeft, 58), std::string(57, 'y') + " ");
  EXPECT_EQ(WindowRow(1), std::string(57, ' '));
  EXPECT_EQ(WindowRow(2), kTopBorder);
  EXPECT_EQ(pc::CursorRow(), kBottom);
  EXPECT_EQ(pc::CursorCol(), kRight);
}

TEST(KmtRun, KeysWithoutAPrintableCharacterAreNotTyped) {
  Script script = AfterInstruction().Keys(
      {key::kEsc, key::kTab, key::Ctrl('a'), key::Ctrl('g'), key::kUp, key::F(2), key::kDel});
  RunUntilInputEnds(script);
  EXPECT_EQ(headless::RowSpan(kBottom, kLeft, 58), std::string(58, ' '));
  EXPECT_EQ(pc::CursorCol(), kLeft);
  // Ctrl-G is the bell character, so echoing it instead of dropping it would sound here.
  EXPECT_EQ(headless::BellCount(), 0);

  // The script still holds the ignored keys, so this run types them again before the s. Reaching
  // question 2 proves that none of them became the first character of the answer.
  RunUntilInputEnds(script.Text("s").Key(key::kEnter));
  EXPECT_TRUE(StartsWith(WindowRow(5), "║  2. Откладываете ли Вы визит к вр"));
}

// Text inside a box starts at column 10, the window's left edge at 7 plus the border and two
// spaces. The answer's cursor is expected at column 8, one past the single letter typed at column
// 7. The script ends after the refusal, so the run stops at the second question.
TEST(KmtMain, InReaderModeTheCursorReadsEachBoxThenTheAnswer) {
  headless::Install(
      Script().Key(key::Ascii(' ')).Text("y").Key(key::kEnter).Text("x").Key(key::kEnter),
      testsupport::KeepingShownCursors());
  pc::SetReaderMode(true);
  EXPECT_THROW(kmt::KmtMain(), headless::ScriptError);
  // The instruction's title, the first question, its answer, the second question, a refused
  // answer, and the second question asked again under the refusal.
  EXPECT_EQ(testsupport::ShownCursors(),
            testsupport::VisibleAt({{11, 10}, {12, 10}, {19, 8}, {12, 10}, {19, 8}, {12, 10}}));
  EXPECT_TRUE(StartsWith(headless::RowSpan(12, 10, 40), "2. Откладываете ли Вы визит к врачу"));
}

}  // namespace
