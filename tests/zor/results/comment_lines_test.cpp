/*
 * Checks how comment texts become a list of limited length, how their bank is opened, and how the
 * results window shows them and reads its keys. The list tests write a small bank, open it, read
 * its index and only then append text 0. The screen tests script their keys before the call that
 * waits for them. What is visible only during that call is caught by a glimpse armed beforehand,
 * and what has to remain is read from the screen afterwards.
 */
#include "zor/results/comment_lines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "bank_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/results/results_window.h"

namespace {

namespace key = pc::key;

TEST(CommentLines, TextsStopAtTheRoomOfTheList) {
  std::vector<std::string> bodies{fixture::Body({"один", "два", "три"})};
  fixture::TempFile file("comments.mbt", fixture::Bank(bodies));
  zor::TextBank bank;
  ASSERT_TRUE(zor::OpenTextBank(bank, file.path));
  zor::ReadIndex(bank, 1);
  // Two places are left for a text of three lines: "один" and "два" fill them and "три" is
  // dropped.
  zor::CommentLines lines(zor::kMaxCommentLines - 2, "x");
  zor::AddCommentText(lines, bank, 0);
  ASSERT_EQ(lines.size(), zor::kMaxCommentLines);
  EXPECT_EQ(lines[zor::kMaxCommentLines - 2], pc::ToCp866("один"));
  EXPECT_EQ(lines.back(), pc::ToCp866("два"));
  // On a full list both ways of adding do nothing: the size stays at the limit and the last line
  // is not replaced.
  zor::AddCommentText(lines, bank, 0);
  zor::AddCommentLine(lines, "y");
  EXPECT_EQ(lines.size(), zor::kMaxCommentLines);
  EXPECT_EQ(lines.back(), pc::ToCp866("два"));
}

TEST(CommentLines, ACommentLineOf79CharactersEndsTheText) {
  // 78 characters is the longest line accepted. The line of 79 is neither cut nor skipped: it ends
  // the text, so the short "после" behind it is lost as well.
  std::string line78(78, 'a');
  std::string line79(79, 'b');
  std::vector<std::string> bodies{fixture::Body({line78, line79, "после"})};
  fixture::TempFile file("long.mbt", fixture::Bank(bodies));
  zor::TextBank bank;
  ASSERT_TRUE(zor::OpenTextBank(bank, file.path));
  zor::ReadIndex(bank, 1);
  zor::CommentLines lines;
  zor::AddCommentText(lines, bank, 0);
  EXPECT_EQ(lines, (zor::CommentLines{line78}));
}

TEST(CommentLines, AMissingBankIsReportedOnRowTwo) {
  testsupport::WorkInTempFolder folder;
  // The Esc dismisses the error message, which would otherwise wait for a key.
  zortest::StartScreen(headless::Script().Key(key::kEsc));
  zortest::ArmGlimpse();
  // The blanks at both ends and in the middle are there to be removed. The call works on the
  // settings array itself, so the cleaned path "texts/" is found there afterwards.
  std::strcpy(zor::settings.tyaTextPath, " tex ts/ ");
  zor::TextBank bank;
  EXPECT_FALSE(zor::OpenCommentBank(bank, zor::settings.tyaTextPath, "tyacommh.mbt",
                                    "Ошибка при открытии файла текстов (TYACOMMH.MBT)."_cp));
  EXPECT_STREQ(zor::settings.tyaTextPath, "texts/");
  EXPECT_NE(
      zortest::GlimpseSpan(3, 11, 58).find("Ошибка при открытии файла текстов (TYACOMMH.MBT)."),
      std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

TEST(CommentLines, AnOpenBankIsFoundInItsFolder) {
  testsupport::WorkInTempFolder folder;
  testsupport::WriteFile("texts/tyacomml.mbt", fixture::Bank({fixture::Body({"текст"})}));
  zortest::StartScreen(headless::Script());
  std::strcpy(zor::settings.tyaTextPath, "texts/");
  zor::TextBank bank;
  // The folder already ends in a slash and is put before the file name. The script holds no keys,
  // as no message is expected.
  ASSERT_TRUE(zor::OpenCommentBank(bank, zor::settings.tyaTextPath, "tyacomml.mbt", "нет"_cp));
  zor::ReadIndex(bank, 1);
  zor::CommentLines lines;
  zor::AddCommentText(lines, bank, 0);
  EXPECT_EQ(lines, (zor::CommentLines{pc::ToCp866("текст")}));
}

TEST(CommentText, ShowsTheHintOverTheFrameAndMendsIt) {
  zortest::StartScreen(headless::Script().After(200).Key(key::Ascii('7')).Key(key::F(2)));
  zor::DrawResultsFrame({});
  zortest::ArmGlimpse();
  // The list of exit keys ends at the 0. '7' stands behind it and is also the first key pressed,
  // so getting F2 back shows that nothing after the 0 is taken as an exit key.
  const pc::KeyCode kExit[] = {key::kEsc, key::F(2), 0, key::Ascii('7')};
  zor::CommentLines lines{pc::ToCp866("Первая строка"), pc::ToCp866("Вторая")};
  EXPECT_EQ(zor::ShowCommentText(lines, kExit), key::F(2));
  EXPECT_EQ(zortest::GlimpseSpan(22, 4, 73),
            "  Для просмотра Вы можете использовать клавиши : ↑, ↓, <PgUp> и <PgDn>.  ");
  EXPECT_EQ(zortest::GlimpseAttr(22, 4), zor::scheme.hintLine);
  // The frame corner takes three bytes in UTF-8, so `substr(0, 3)` is exactly one character.
  EXPECT_EQ(zortest::GlimpseSpan(4, 5, 70).substr(0, 3), "╔");
  EXPECT_NE(zortest::GlimpseSpan(4, 5, 70).find(" Текст по анализируемому тесту. "),
            std::string::npos);
  EXPECT_EQ(zortest::GlimpseSpan(5, 6, 13), "Первая строка");
  // The hint covered part of the frame's bottom row. After the return the row has to be whole
  // again: a corner, 78 bars and a corner make 80 columns.
  EXPECT_EQ(
      headless::RowSpan(22, 0, 80), "╚" + [] {
        std::string s;
        for (int i = 0; i < 78; ++i) s += "═";
        return s;
      }() + "╝");
  EXPECT_EQ(headless::Attr(22, 40), zor::scheme.viewerFrame);
  // The ignored '7' makes no sound.
  EXPECT_EQ(zortest::ToneHz().size(), 0U);
}

TEST(ResultsWindow, FrameDigitRowAndLabels) {
  zortest::StartScreen(headless::Script());
  // Each of the ten labels takes eight columns: a digit, six for the label and one blank, which
  // fills all 80. The tenth label belongs to digit 0.
  zor::DrawResultsFrame({"Текст "_cp, "Печать"_cp, "", "", "", "", "", "", "", "Выход "_cp});
  EXPECT_EQ(headless::Row(23),
            "1Текст  2Печать 3       4       5       6       7       8       9       0Выход  ");
  EXPECT_EQ(headless::Attr(23, 0), zor::scheme.resultKeys);
  EXPECT_EQ(headless::Attr(23, 1), zor::scheme.resultMenu);
  // Column 79 is the blank after the last label, so it has the colour of the digits and not that
  // of the labels.
  EXPECT_EQ(headless::Attr(23, 79), zor::scheme.resultKeys);
  EXPECT_EQ(headless::RowSpan(0, 0, 1), "╔");
  EXPECT_EQ(headless::RowSpan(22, 79, 1), "╝");
  EXPECT_NE(headless::Row(24).find("Нажмите выбранную цифровую клавишу"), std::string::npos);
}

TEST(ResultsWindow, DigitsAreMainKeyboardDigitsAndFunctionKeys) {
  struct Case {
    pc::KeyCode key;
    int digit;
  };
  // F10 stands for 0, which is a valid digit, so "no digit" has to be -1. The low byte of 0x4F31,
  // 0x5230 and 0x0031 is the character '1' or '0', yet they are refused: the whole key code
  // decides, not its character alone.
  const Case cases[] = {
      {key::Ascii('1'), 1}, {key::F(1), 1},  {key::Ascii('6'), 6}, {key::F(6), 6},
      {key::Ascii('0'), 0}, {key::F(10), 0}, {key::Ascii('9'), 9}, {0x4F31, -1},
      {0x5230, -1},         {key::kEsc, -1}, {key::kEnter, -1},    {0x0031, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor::ResultDigit(c.key), c.digit) << std::hex << c.key;
  }
}

}  // namespace
