/*
 * Checks the cells of the score tables and the window that shows the results on screen. The window
 * opens with the comment text; keys lead from there to the score tables, the report and the way
 * out. A test scripts the keys, runs the window and looks at two pictures: a glimpse caught while
 * the window waited, and the live screen left at the end. Expected table rows are built from the
 * same scoring result that the window receives.
 */
#include "zor/results/yampolsky_results.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/reports/yampolsky_report.h"
#include "core/scoring/yampolsky_scoring.h"
#include "core/scoring/yampolsky_tables.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "yampolsky_fixture.h"
#include "zor/settings/settings.h"

namespace {

namespace key = pc::key;
using yampolsky_fixture::Answered;

std::string Label(int scale) {
  return pc::GlyphsToUtf8(zor::kYampolskyScaleTable[static_cast<std::size_t>(scale)].label);
}

std::string Cell(const zor::YampolskyResult& r, int scale) {
  return pc::GlyphsToUtf8(zor::ScoreCell(r, scale));
}

// A negative value keeps its sign even when the whole part is 0: -5 gives -0.5. Without a minus a
// blank takes its place, so the text stays four characters wide.
TEST(YampolskyCells, ZScoresInTenths) {
  struct Case {
    int z;
    const char* text;
  };
  const Case cases[] = {{-17, "-1.7"}, {-5, "-0.5"}, {23, " 2.3"},  {0, " 0.0"},
                        {-41, "-4.1"}, {86, " 8.6"}, {-10, "-1.0"}, {9, " 0.9"}};
  for (const Case& c : cases) {
    EXPECT_EQ(zor::ZText(c.z), c.text) << c.z;
  }
}

TEST(YampolskyCells, RawPercentAndZ) {
  zor::YampolskyResult r = zor::ComputeYampolskyResult(Answered('+'));
  EXPECT_EQ(Cell(r, 1), "│ 15│100│ 2.5║");
  EXPECT_EQ(Cell(r, 23), "│  0│-29│ 0.2║");
  // ScoreCell returns one byte per screen column, 14 in all: four lines and fields of 3, 3 and 4.
  // The raw string is measured here, since its UTF-8 form is longer.
  EXPECT_EQ(zor::ScoreCell(r, 0).size(), 14U);
}

class YampolskyWindow : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;
  // blank_ has to stay above result_: members are initialised in this order, and result_ is scored
  // from blank_.
  zor::YampolskyBlank blank_ = Answered('+');
  zor::YampolskyResult result_ = zor::ComputeYampolskyResult(blank_);

  // The window with the comment banks in place; the glimpse is taken at the first wait from
  // `seenAt` ms on.
  void Run(const headless::Script& script, int level, std::uint64_t seenAt = 0) {
    // The banks come first because the window starts with the comment text and closes if a bank is
    // missing. The glimpse must be armed before the window runs, as it is taken during one of its
    // waits.
    yampolsky_fixture::WriteCommentBanks();
    zortest::StartScreen(script, 1);
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    zortest::ArmGlimpse(seenAt);
    zor::RunYampolskyResultsWindow(blank_, result_);
    EXPECT_TRUE(headless::ScriptDone());
  }
  static std::string Seen(int row, int col, int count) {
    return zortest::GlimpseSpan(row, col, count);
  }
  // Reads the screen as it stands after Run, not the glimpse. This works because
  // RunYampolskyResultsWindow leaves its last picture standing; the tests of a restored screen go
  // through ShowYampolskyResults.
  static bool ViewerShown() {
    return headless::RowSpan(4, 5, 70).find(" Текст по анализируемому тесту. ") !=
           std::string::npos;
  }
};

TEST_F(YampolskyWindow, ScoringPutsBackTheScreen) {
  yampolsky_fixture::WriteCommentBanks();
  zortest::StartScreen(headless::Script().Key(key::kEsc));
  zortest::FillPattern();
  zortest::Snapshot before = zortest::TakeSnapshot();
  zor::ShowYampolskyResults(blank_);
  zortest::ExpectRestored(before);
}

TEST_F(YampolskyWindow, LayoutAndTheTextFirst) {
  Run(headless::Script().After(200).Key(key::F(10)), 0);
  EXPECT_EQ(Seen(1, 26, 29), "Результаты теста ЯМПОЛЬСКОГО.");
  EXPECT_EQ(zortest::GlimpseAttr(1, 26), zor::scheme.title);
  EXPECT_EQ(Seen(2, 10, 43), "Фамилия Имя Отчество : Петров Пётр Петрович");
  EXPECT_EQ(zortest::GlimpseAttr(2, 10), zor::scheme.viewerFrame);
  EXPECT_EQ(zortest::GlimpseAttr(2, 33), zor::scheme.viewerText);
  EXPECT_EQ(Seen(3, 10, 59), "День рождения : 12.05.71      Дата анкетирования : 20.12.26");
  EXPECT_EQ(Seen(23, 0, 80),
            "1Текст  2Печать 3       4       5       6       7       8       9       0Выход  ");
  EXPECT_EQ(Seen(6, 6, 9), "Высокий 6");
  EXPECT_NE(Seen(22, 0, 80).find("Для просмотра Вы можете использовать клавиши"),
            std::string::npos);
  // The frame line is mended when the viewer ends.
  EXPECT_EQ(headless::RowSpan(22, 4, 3), "═══");
}

TEST_F(YampolskyWindow, ANonExpertIsOfferedNoTables) {
  // 3 and F4 are refused with a chirp each, the text stays open, and 0 then leaves it.
  Run(headless::Script().Keys({key::Ascii('3'), key::F(4), key::Ascii('0')}), 0);
  EXPECT_EQ(zortest::ToneHz().size(), 4U);  // two chirps of two tones each
  EXPECT_TRUE(ViewerShown());
}

TEST_F(YampolskyWindow, AnExpertsDigitEndsTheTextAndShowsItsTable) {
  // The digit ends the text and the table follows. Esc is held back for 200 ms, so a look from 150
  // ms on finds the table and not the text.
  Run(headless::Script().Key(key::Ascii('4')).After(200).Key(key::kEsc), 1, 150);
  EXPECT_EQ(Seen(23, 0, 80),
            "1Текст  2Печать 3Общее  4Ранг % 5Ранг Z 6РангZг 7       8       9       0Выход  ");
  EXPECT_EQ(Seen(4, 20, 42), "Характеристики ранжированные по процентам.");
  EXPECT_EQ(zortest::GlimpseAttr(4, 20), zor::scheme.screen);
  EXPECT_EQ(Seen(5, 24, 14), "│бал│ % │ Z  ║");
  // Descending: the last entries of the ranking first, the 14th highest heads the right block.
  const std::int16_t* order = result_.orderByPercent;
  EXPECT_EQ(Seen(6, 1, 22), Label(order[24]));
  EXPECT_EQ(Seen(6, 24, 14), Cell(result_, order[24]));
  // Row r of the left block shows order[30 - r], so row 18 holds entry 12. The right block goes on
  // with entries 11 to 0 on rows 6 to 17, which leaves its row 18 blank.
  EXPECT_EQ(Seen(18, 1, 22), Label(order[12]));
  EXPECT_EQ(Seen(6, 39, 22), Label(order[11]));
  EXPECT_EQ(Seen(6, 61, 14), Cell(result_, order[11]));
  EXPECT_EQ(Seen(17, 39, 22), Label(order[0]));
  EXPECT_EQ(Seen(18, 39, 22), std::string(22, ' '));
  EXPECT_EQ(zortest::GlimpseAttr(6, 1), zor::scheme.viewerFrame);
  EXPECT_EQ(zortest::GlimpseAttr(6, 24), zor::scheme.viewerText);
}

TEST_F(YampolskyWindow, TheOverviewInScaleOrder) {
  Run(headless::Script().Key(key::F(3)).After(200).Key(key::Ascii('0')), 1, 150);
  EXPECT_EQ(Seen(4, 25, 26), "Характеристики по порядку.");
  EXPECT_EQ(Seen(5, 24, 14), "│бал│ % │ Z  ║");
  EXPECT_EQ(Seen(5, 61, 14), "│бал│ % │ Z  ║");
  EXPECT_EQ(Seen(17, 49, 14), "│бал│ % │ Z  ║");
  // Level 1 is scales 0 to 10 on the left, with a free column between label and cell. Level 2 is
  // 11 to 20 on the right, without one. Level 3 is 21 to 24 below, with its cell at column 15 + 22
  // + 12 = 49.
  for (int s = 0; s <= 10; ++s) {
    EXPECT_EQ(Seen(6 + s, 1, 37), Label(s) + " " + Cell(result_, s)) << s;
  }
  for (int s = 11; s <= 20; ++s) {
    EXPECT_EQ(Seen(6 + s - 11, 39, 36), Label(s) + Cell(result_, s)) << s;
  }
  for (int s = 21; s <= 24; ++s) {
    EXPECT_EQ(Seen(18 + s - 21, 15, 48), Label(s) + std::string(12, ' ') + Cell(result_, s)) << s;
  }
}

TEST_F(YampolskyWindow, RankedByZAndByZWithinLevels) {
  // The glimpse keeps the table of key 5. The table of key 6 is the last picture and is read from
  // the live screen.
  Run(headless::Script()
          .Key(key::Ascii('5'))
          .After(200)
          .Key(key::Ascii('6'))
          .After(200)
          .Key(key::kEsc),
      1, 150);
  EXPECT_EQ(Seen(4, 20, 41), "Характеристики ранжированные по Z оценке.");
  EXPECT_EQ(Seen(6, 1, 22), Label(result_.orderByZ[24]));
  EXPECT_EQ(Seen(6, 39, 22), Label(result_.orderByZ[11]));
  // The last screen, the levels.
  EXPECT_EQ(headless::RowSpan(4, 10, 52), "Характеристики ранжированные по Z оценке по группам.");
  // The level rankings hold scale numbers too, not places within the level, so Label takes them as
  // they are. Level 1 has 11 scales, and its entry 10 heads the list.
  EXPECT_EQ(headless::RowSpan(6, 1, 22), Label(result_.orderLevel1[10]));
  EXPECT_EQ(headless::RowSpan(16, 1, 22), Label(result_.orderLevel1[0]));
  EXPECT_EQ(headless::RowSpan(6, 39, 22), Label(result_.orderLevel2[9]));
  EXPECT_EQ(headless::RowSpan(15, 39, 22), Label(result_.orderLevel2[0]));
  EXPECT_EQ(headless::RowSpan(16, 39, 22), std::string(22, ' '));
  EXPECT_EQ(headless::RowSpan(17, 49, 14), "│бал│ % │ Z  ║");
  EXPECT_EQ(headless::RowSpan(18, 15, 22), Label(result_.orderLevel3[3]));
  EXPECT_EQ(headless::RowSpan(21, 15, 22), Label(result_.orderLevel3[0]));
  EXPECT_EQ(headless::RowSpan(21, 49, 14), Cell(result_, result_.orderLevel3[0]));
}

TEST_F(YampolskyWindow, ATableTakesOnlyItsKeys) {
  // 3 leaves the text for a table, which then refuses three keys. 1 goes back to the text, and Esc
  // ends it.
  Run(headless::Script().Keys(
          {key::Ascii('3'), key::Ascii('7'), key::kEnter, key::F(7), key::Ascii('1'), key::kEsc}),
      1);
  EXPECT_TRUE(ViewerShown());
  // 7, Enter and F7 are refused with the error chirp each.
  EXPECT_EQ(zortest::ToneHz(), (std::vector<int>{523, 587, 523, 587, 523, 587}));
}

TEST_F(YampolskyWindow, TheTextFollowsADeclinedReport) {
  // Minus declines the question that key 2 asks, so no file is made.
  Run(headless::Script().Keys({key::Ascii('2'), key::Ascii('-'), key::kEsc}), 0);
  EXPECT_TRUE(ViewerShown());
  EXPECT_FALSE(std::filesystem::exists("tyaprn.txt"));
}

TEST_F(YampolskyWindow, TheTextFollowsAWrittenReport) {
  // Enter counts as yes to the report question, just like plus.
  Run(headless::Script().Keys({key::F(2), key::kEnter, key::Ascii('0')}), 0);
  EXPECT_TRUE(ViewerShown());
  EXPECT_TRUE(std::filesystem::exists("tyaprn.txt"));
}

TEST_F(YampolskyWindow, AMissingBankClosesTheWindow) {
  zortest::StartScreen(headless::Script().After(200).Key(key::kEsc), 1);
  zor::settings.userLevel = 1;
  zortest::FillPattern();
  zortest::Snapshot before = zortest::TakeSnapshot();
  zortest::ArmGlimpse();
  zor::ShowYampolskyResults(blank_);
  EXPECT_NE(Seen(3, 11, 58).find("Ошибка при открытии файла текстов (TYACOMMH.MBT)."),
            std::string::npos);
  zortest::ExpectRestored(before);
}

TEST_F(YampolskyWindow, NoCommentClosesTheWindow) {
  yampolsky_fixture::WriteCommentBanks();
  // With no key in the script the window has to return by itself; the zeroed scores leave it no
  // comment to show.
  zortest::StartScreen(headless::Script());
  for (std::int16_t& z : result_.zScores) z = 0;
  zor::RunYampolskyResultsWindow(blank_, result_);
  EXPECT_TRUE(headless::ScriptDone());
}

}  // namespace
