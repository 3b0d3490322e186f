/*
 * Runs the Lüscher results window and its printed report from scripted keys, with the bank of
 * numbered texts from the fixture. Window tests read the picture through timed glimpses, because
 * the window puts the old screen back before it returns; RunWindow also checks that return. Report
 * tests compare lusprn.txt with the header and title constants. A test writes the bank itself, so
 * one that leaves it out sees the behaviour without texts.
 */
#include "zor/results/luscher_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "luscher_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

namespace key = pc::key;

// The report file is in CP866 and is turned into UTF-8 here, so it can be compared with the
// literals of this source.
std::string ReportText() {
  return pc::ToUtf8(testsupport::ReadFile("lusprn.txt"));
}

constexpr char kHeader[] =
    "                                                     Страница номер :   1\r\n"
    "\r\n"
    "       Фамилия Имя Отчество :               Иванов Иван Иванович\r\n"
    "    День рождения : 01.02.80   Дата анкетирования : 13.12.26\r\n"
    "\r\n";

constexpr char kTitle[] = "                 Текст по анализируемому тесту.\r\n\r\n";

class LuscherResults : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;

  // Keys a second apart, so that a glimpse can be taken between them.
  static headless::Script Spaced(std::initializer_list<pc::KeyCode> keys) {
    // The gap stands before the first key too: keys come at 1000, 2000, 3000 and so on. A glimpse
    // at 2200 thus sees the screen after two keys.
    headless::Script s;
    s.Gap(1000).Keys(keys);
    return s;
  }

  static void Start(const headless::Script& script, int level, int sound = 0) {
    zortest::StartScreen(script, sound);
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
  }

  // Runs the window over a patterned screen, which must come back.
  static void RunWindow(const headless::Script& script, int level, const char* order = "01234567") {
    Start(script, level);
    // The pattern goes on after Start has set up the screen and before the snapshot. On a plain
    // blank screen a window that merely cleared its area could pass for one that restored it.
    zortest::FillPattern();
    zortest::Snapshot before = zortest::TakeSnapshot();
    zor::ShowLuscherResults(lustest::Blank(order));
    zortest::ExpectRestored(before);
  }
};

TEST_F(LuscherResults, EveryWayOutRestoresTheScreen) {
  lustest::WriteBank();
  for (pc::KeyCode k : {key::kEsc, key::F(10), key::Ascii('0')}) {
    RunWindow(Spaced({k}), 0);
  }
}

TEST_F(LuscherResults, MissingBankClosesTheWindowAfterItsMessage) {
  // The one key answers the message about the bank. None is left for the window, which must close
  // without being asked.
  RunWindow(Spaced({key::kEnter}), 1);
}

TEST_F(LuscherResults, WindowShowsTheRespondentAndTheText) {
  lustest::WriteBank();
  Start(Spaced({key::kEsc}), 0);
  zortest::ArmGlimpse(200);
  zor::ShowLuscherResults(lustest::Blank("76543210"));
  EXPECT_EQ(zortest::GlimpseSpan(1, 26, 24), "Результаты теста ЛЮШЕРА.");
  EXPECT_EQ(zortest::GlimpseSpan(2, 10, 43), "Фамилия Имя Отчество : Иванов Иван Иванович");
  EXPECT_EQ(zortest::GlimpseSpan(3, 10, 24), "День рождения : 01.02.80");
  EXPECT_EQ(zortest::GlimpseSpan(3, 40, 29), "Дата анкетирования : 13.12.26");
  EXPECT_EQ(zortest::GlimpseAttr(2, 33), zor::scheme.viewerText);
  EXPECT_EQ(zortest::GlimpseSpan(23, 0, 80),
            "1Текст  2Печать 3       4       5       6       7       8       9       0Выход  ");
  EXPECT_EQ(zortest::GlimpseSpan(6, 6, 8), "Текст 55");
  EXPECT_EQ(zortest::GlimpseSpan(8, 6, 8), "Текст 95");
}

TEST_F(LuscherResults, NonExpertKeysThreeDoNotEndTheText) {
  lustest::WriteBank();
  Start(Spaced({key::Ascii('3'), key::F(3), key::kEsc}), 0);
  zortest::ArmGlimpse(2200);
  zor::ShowLuscherResults(lustest::Blank("01234567"));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(zortest::GlimpseSpan(6, 6, 7), "Текст 0");
  // The code line would start at column 15 of row 10. The text on that row, "Текст 144", takes
  // columns 6 to 14, so blanks from 15 on mean that the code is not there.
  EXPECT_EQ(zortest::GlimpseSpan(10, 15, 20), std::string(20, ' '));
}

TEST_F(LuscherResults, ExpertCodeScreenWaitsForTheWindowKeys) {
  lustest::WriteBank();
  // F3 from the text shows the code; 'x' and 4 are ignored there; Esc leaves.
  Start(Spaced({key::F(3), key::Ascii('x'), key::Ascii('4'), key::kEsc}), 1);
  // By 3200 the first three keys have been read, and Esc comes at 4000, so the glimpse shows what
  // 'x' and '4' left on the screen.
  zortest::ArmGlimpse(3200);
  zortest::FillPattern();
  zortest::Snapshot before = zortest::TakeSnapshot();
  zor::ShowLuscherResults(lustest::Blank("31405276"));
  zortest::ExpectRestored(before);
  EXPECT_EQ(zortest::GlimpseSpan(23, 17, 6), "ЧислЗн");
  // The caption with its blank is 21 columns wide, so the code of 26 begins at column 15 + 21 =
  // 36, where the colour changes.
  EXPECT_EQ(zortest::GlimpseSpan(10, 15, 47), "Строка кода выбора :  +3+1 x4x0 =5=2 -7-6 +3-6 ");
  EXPECT_EQ(zortest::GlimpseAttr(10, 15), zor::scheme.viewerFrame);
  EXPECT_EQ(zortest::GlimpseAttr(10, 36), zor::scheme.viewerText);
  // The text "Текст 22" stood here before F3; the code screen has to wipe it.
  EXPECT_EQ(zortest::GlimpseSpan(6, 6, 8), "        ");
}

TEST_F(LuscherResults, AKeyOutsideTheWindowsKeysChirpsOnTheCodeScreen) {
  lustest::WriteBank();
  Start(Spaced({key::F(3), key::Ascii('x'), key::kEsc}), 1, 1);
  zor::ShowLuscherResults(lustest::Blank("01234567"));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587}));
}

TEST_F(LuscherResults, NonExpertReportHasNoCodeLineAndTheTextFollowsIt) {
  lustest::WriteBank();
  // The report, then the text again, which Esc ends.
  RunWindow(Spaced({key::Ascii('2'), key::Ascii('+'), key::kEsc}), 0);
  // A CRLF comes before the header, each block adds an empty line and its text, and a form feed
  // closes the last page.
  EXPECT_EQ(ReportText(), std::string("\r\n") + kHeader + kTitle +
                              "\r\nТекст 0\r\n\r\nТекст 72\r\n\r\nТекст 144\r\n\r\nТекст 216\r\n"
                              "\r\nТекст 230\r\n\f");
}

TEST_F(LuscherResults, ExpertReportCarriesTheCodeOfTheCodeScreen) {
  lustest::WriteBank();
  // From the code screen F2 prints; the text follows.
  RunWindow(Spaced({key::Ascii('3'), key::F(2), key::Ascii('+'), key::kEsc}), 1, "31405276");
  std::string report = ReportText();
  std::string code = "    Строка кода выбора :  +3+1 x4x0 =5=2 -7-6 +3-6 \r\n\r\n";
  // Both sides are counted in UTF-8 bytes. The 2 is the leading CRLF, and each "- 1" drops the
  // closing NUL that sizeof includes.
  EXPECT_EQ(report.substr(0, 2 + sizeof kHeader - 1 + code.size() + sizeof kTitle - 1),
            std::string("\r\n") + kHeader + code + kTitle);
  EXPECT_NE(report.find("\r\n      Желаемые цели (или поведение, продиктованное"),
            std::string::npos);
  EXPECT_NE(report.find("\r\nТекст 22\r\n"), std::string::npos);
}

TEST_F(LuscherResults, LongTextGoesOnOnContinuationPages) {
  lustest::WriteBank(12);  // five blocks of 13 lines: 51 on page 1, 14 on page 2
  Start(Spaced({key::Ascii('+')}), 0);
  zor::PrintLuscherReport(lustest::Blank("01234567"));
  std::string report = ReportText();
  std::string page2 = std::string("\f\r\n") + kHeader;
  // The page number is right-aligned, so a one-digit number can be changed in place. The first
  // match is the right one, since the number ends the first line of the header.
  page2.replace(page2.find("   1\r\n"), 6, "   2\r\n");
  page2 += "        Текст по анализируемому тесту (продолжение).\r\n\r\n";
  std::size_t at = report.find(page2);
  ASSERT_NE(at, std::string::npos) << report;
  // Page 1 ends with the 51st line, the eleventh of block 4's text.
  EXPECT_TRUE(report.substr(0, at).ends_with("\r\nТекст 216.10\r\n"));
  // Page 1 takes three blocks of 13 lines and 12 lines of the fourth: its empty line and eleven
  // lines of text. The 14 left over are the twelfth line, an empty line and the twelve lines of
  // text 230.
  std::string rest = "Текст 216.11\r\n\r\n";
  for (int j = 0; j < 12; ++j) {
    rest += lustest::TextLine(230, j) + "\r\n";
  }
  EXPECT_EQ(report.substr(at + page2.size()), rest + "\f");
}

TEST_F(LuscherResults, ReportWithoutTheBankHasItsHeaderAndTitleOnly) {
  // '+' agrees to the file and Enter answers the message about the bank. The report already begun
  // is still finished with its form feed and kept.
  Start(Spaced({key::Ascii('+'), key::kEnter}), 0);
  zor::PrintLuscherReport(lustest::Blank("01234567"));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(ReportText(), std::string("\r\n") + kHeader + kTitle + "\f");
}

TEST_F(LuscherResults, DeclinedReportWritesNothing) {
  lustest::WriteBank();
  Start(Spaced({key::Ascii('-')}), 0);
  zor::PrintLuscherReport(lustest::Blank("01234567"));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_FALSE(std::filesystem::exists("lusprn.txt"));
}

}  // namespace
