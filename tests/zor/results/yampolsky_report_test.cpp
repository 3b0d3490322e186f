/*
 * Checks how a scored Yampolsky blank turns into comment lines and into a printed report. The
 * tests fill a blank with one repeated answer, score it with the real scoring code and pass the
 * result to BuildYampolskyComments or PrintYampolskyReport. The comments come from two bank files
 * in the current folder, so a test that expects text writes them into its temporary folder first.
 * The report lands in tyaprn.txt, which is read back and compared as UTF-8.
 */
#include "zor/results/yampolsky_report.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/scoring/yampolsky_scoring.h"
#include "core/scoring/yampolsky_tables.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "yampolsky_fixture.h"
#include "zor/settings/settings.h"

namespace {

namespace key = pc::key;
using yampolsky_fixture::Answered;
using yampolsky_fixture::Comment;

using testsupport::ReadFile;

class YampolskyComments : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;

  // Scores a blank filled with one answer and returns its comment lines. The banks must already be
  // in the current folder. The returned count has to agree with the number of lines stored.
  static zor::CommentLines Build(char answer, int level, const headless::Script& script = {}) {
    zortest::StartScreen(script);
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    zor::CommentLines lines;
    int n = zor::BuildYampolskyComments(zor::ComputeYampolskyResult(Answered(answer)), lines);
    EXPECT_EQ(n, static_cast<int>(lines.size()));
    return lines;
  }

  // The lines of the blocks for (bank, scale) in order, at the non-expert level.
  static zor::CommentLines Blocks(std::initializer_list<std::pair<bool, int>> blocks) {
    zor::CommentLines lines;
    // A block takes three lines, the first one empty, so six blocks give 18 lines.
    for (auto [high, k] : blocks) {
      lines.emplace_back();
      lines.push_back(Comment(high, k));
      lines.push_back(pc::ToCp866("вторая строка"));
    }
    return lines;
  }
};

// The levels follow in order, and within a level the high comments come before the low ones. A
// scale at the top of its ranking is used when its Z is above 0, one at the bottom when its Z is
// below 0.
TEST_F(YampolskyComments, HighAndLowScoresPickTheirBanks) {
  yampolsky_fixture::WriteCommentBanks();
  // Answered yes throughout: level 1 tops are scales 6 and 3, its bottoms are above 0; level 2
  // tops are 12 and 20, its bottom 18 is below 0; level 3 top 21, its bottoms 22 and 23 above 0.
  EXPECT_EQ(Build('+', 0),
            Blocks({{true, 6}, {true, 3}, {true, 12}, {true, 20}, {false, 18}, {true, 21}}));
}

TEST_F(YampolskyComments, EqualScoresFollowTheRanking) {
  yampolsky_fixture::WriteCommentBanks();
  // Unanswered: every Z below 0 but those of the differences 22 and 23, the top of level 3.
  // Scales 21 and 24 share the lowest Z of level 3 (-2.4); the ranking puts 24 first.
  EXPECT_EQ(Build(' ', 0),
            Blocks({{false, 0}, {false, 4}, {false, 18}, {false, 14}, {true, 23}, {false, 24}}));
}

TEST_F(YampolskyComments, ExpertsSeeTheScaleAboveItsComment) {
  yampolsky_fixture::WriteCommentBanks();
  zor::CommentLines lines = Build(' ', 1);
  // An expert's block has five lines: empty, scale name, empty and the two comment lines. Six
  // blocks make 30, and the second block starts at index 5, which puts its scale name at index 6.
  ASSERT_EQ(lines.size(), 30U);
  EXPECT_EQ(lines[0], "");
  EXPECT_EQ(pc::ToUtf8(lines[1]), "             1.1 Раздражительность ");
  EXPECT_EQ(lines[2], "");
  EXPECT_EQ(lines[3], Comment(false, 0));
  EXPECT_EQ(pc::ToUtf8(lines[6]), "             1.5 Подозрительность  ");
}

TEST_F(YampolskyComments, ZerosChooseNothing) {
  yampolsky_fixture::WriteCommentBanks();
  zortest::StartScreen({});
  zor::YampolskyResult r = zor::ComputeYampolskyResult(Answered(' '));
  // The rankings are left alone and still name scales for the top and bottom places. A zero counts
  // as neither high nor low, so no comment is taken.
  for (std::int16_t& z : r.zScores) z = 0;
  zor::CommentLines lines;
  EXPECT_EQ(zor::BuildYampolskyComments(r, lines), 0);
  EXPECT_TRUE(lines.empty());
}

TEST_F(YampolskyComments, AMissingLowBankIsReported) {
  yampolsky_fixture::WriteCommentBanks();
  // This result needs both banks, five comments from the high one and scale 18 from the low one.
  // Losing the low bank must give a count of 0, not the five that could be read.
  std::filesystem::remove("tyacomml.mbt");
  zortest::StartScreen(headless::Script().After(200).Key(key::kEsc));
  zortest::ArmGlimpse();
  zor::CommentLines lines;
  EXPECT_EQ(zor::BuildYampolskyComments(zor::ComputeYampolskyResult(Answered('+')), lines), 0);
  EXPECT_NE(
      zortest::GlimpseSpan(3, 11, 58).find("Ошибка при открытии файла текстов (TYACOMML.MBT)."),
      std::string::npos);
  EXPECT_TRUE(headless::ScriptDone());
}

class YampolskyReport : public YampolskyComments {
 protected:
  // Prints the report for one repeated answer and returns the file as UTF-8. The scripted plus
  // accepts the question asked before printing. The snapshot is taken after StartScreen, so it
  // holds the screen that the report has to put back.
  static std::string Print(char answer, int level) {
    zortest::StartScreen(headless::Script().Key(key::Ascii('+')));
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    zortest::Snapshot before = zortest::TakeSnapshot();
    zor::PrintYampolskyReport(Answered(answer), zor::ComputeYampolskyResult(Answered(answer)));
    zortest::ExpectRestored(before);
    return pc::ToUtf8(ReadFile("tyaprn.txt"));
  }
};

// The page head without its leading line ends, because their number differs: two come before it
// when the text starts on page 1, one when the charts do.
constexpr char kPage1[] =
    "                                                     Страница номер :   1\r\n"
    "\r\n"
    "       Фамилия Имя Отчество :               Петров Пётр Петрович\r\n"
    "    День рождения : 12.05.71   Дата анкетирования : 20.12.26\r\n"
    "\r\n";

std::string Bars(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "▓";
  return s;
}

TEST_F(YampolskyReport, ANonExpertGetsTheTextOnPageOne) {
  yampolsky_fixture::WriteCommentBanks();
  std::string text = Print(' ', 0);
  std::string expected = std::string("\r\n\r\n") + kPage1 +
                         "                 Текст по анализируемому тесту.\r\n\r\n"
                         "\r\nНизкий 0\r\nвторая строка\r\n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  EXPECT_TRUE(text.ends_with("\r\nНизкий 24\r\nвторая строка\r\n\f")) << text;
  EXPECT_EQ(text.find("Характеристики"), std::string::npos);
}

TEST_F(YampolskyReport, AnExpertGetsTheChartsOnPageOneAndTheTextOnPageTwo) {
  yampolsky_fixture::WriteCommentBanks();
  std::string text = Print(' ', 1);
  std::string expected = std::string("\r\n") + kPage1 +
                         "                    Характеристики ранжированные по процентам.\r\n"
                         "\r\n"
                         "                      │ % ║     0     25    50    75   100 \r\n";
  EXPECT_EQ(text.substr(0, expected.size()), expected);
  // The Z chart draws one bar per tenth of the absolute value, so -1.7 gives 17.
  EXPECT_NE(text.find("\r\n1.9 Пессимизм         │-1.7║     " + Bars(17) + "\r\n"),
            std::string::npos);
  EXPECT_NE(
      text.find("\r\n\r\n                    Характеристики ранжированные по Z оценке.\r\n\r\n"
                "                      │ Z  ║     0       1.0       2.0       3.0       4.0\r\n"),
      std::string::npos);
  std::size_t page2 = text.find(
      "\f\r\n                                                     Страница номер :   2\r\n");
  ASSERT_NE(page2, std::string::npos);
  EXPECT_NE(text.find("                 Текст по анализируемому тесту.\r\n\r\n\r\n"
                      "             1.1 Раздражительность \r\n",
                      page2),
            std::string::npos);
}

TEST_F(YampolskyReport, TheChartsRankEveryScaleFromTheTop) {
  yampolsky_fixture::WriteCommentBanks();
  std::string text = Print('+', 1);
  // The percent chart draws one bar for 4 percent: 100 gives 25, and 29 gives 7 with the rest
  // dropped.
  EXPECT_NE(text.find("1.2 Тревожность       │100║     " + Bars(25) + "\r\n"), std::string::npos);
  // The lowest percentage (-29, scale 23) closes the first chart: bars by its absolute value.
  EXPECT_NE(text.find("3.3 Интроверсия       │-29║     " + Bars(7) + "\r\n\r\n"),
            std::string::npos);
  // The lowest Z (-0.5, scale 18) closes the second one.
  EXPECT_NE(text.find("2.8 Общительность     │-0.5║     " + Bars(5) + "\r\n\f"), std::string::npos);
  std::size_t chart = text.find("│ % ║");
  std::size_t rows = 0;
  // Counts line ends from the chart's heading up to the blank line that closes the chart. The
  // heading's own line end is counted and the one after the last row is not, so 25 rows give 1 +
  // 24 = 25.
  for (std::size_t at = text.find("\r\n", chart); at < text.find("\r\n\r\n", chart);
       at = text.find("\r\n", at + 2)) {
    ++rows;
  }
  EXPECT_EQ(rows, 25U);
}

TEST_F(YampolskyReport, LongCommentsRunOverPagesAndStopAt400Lines) {
  // Six blocks of an empty line and 70 text lines would be 426 lines: 400 are kept, on
  // seven pages of 51 lines and an eighth of 43.
  for (const char* bank : {"tyacommh.mbt", "tyacomml.mbt"}) {
    std::vector<std::string> lines(70, "строка");
    std::string body;
    for (const std::string& line : lines) body += fixture::Stored(line) + '\xFB';
    testsupport::WriteFile(bank, fixture::Bank(std::vector<std::string>(25, body + 'A')));
  }
  std::string text = Print('+', 0);
  auto count = [&text](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
      ++n;
    }
    return n;
  };
  EXPECT_EQ(count("строка\r\n"), 400U - 6U);
  EXPECT_EQ(count("Текст по анализируемому тесту (продолжение).\r\n"), 7U);
  EXPECT_EQ(count("\f"), 8U);
  std::size_t last = text.find(
      "\f\r\n                                                     Страница номер :   8\r\n\r\n"
      "       Фамилия Имя Отчество :               Петров Пётр Петрович\r\n");
  ASSERT_NE(last, std::string::npos);
  EXPECT_EQ(text.find("Страница номер :   9"), std::string::npos);
}

// Plus accepts printing and Esc closes the message about the missing bank. The report is still
// written, with its head and heading but no comments. The level is not set here, and the expected
// page is the non-expert's.
TEST_F(YampolskyReport, AMissingBankLeavesTheTextPageEmpty) {
  zortest::StartScreen(headless::Script().Key(key::Ascii('+')).Key(key::kEsc));
  zor::PrintYampolskyReport(Answered('+'), zor::ComputeYampolskyResult(Answered('+')));
  EXPECT_TRUE(headless::ScriptDone());
  EXPECT_EQ(pc::ToUtf8(ReadFile("tyaprn.txt")),
            std::string("\r\n\r\n") + kPage1 +
                "                 Текст по анализируемому тесту.\r\n\r\n\f");
}

}  // namespace
