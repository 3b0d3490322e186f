/*
 * Shows one set of average scores and checks the two result screens in turn, first the map and
 * then the table of four temperaments. ShowResults waits for a key after each screen, so an empty
 * script stops it on the map and a single Enter stops it on the table, each time with ScriptError.
 * ScreenRow counts rows from 1, while RowSpan and Attr count rows and columns from 0.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/base/cp866.h"
#include "screen_support.h"
#include "vt3/flow/results_map.h"

namespace {

using vt3test::ScreenRow;

std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

vt3::TestRun AverageRun() {
  vt3::TestRun run;
  run.respondent.respondentSex = vt3::kMale;
  run.scores = {13, 13, 4};  // every level "(средний)": the line fits row 25
  return run;
}

TEST(ResultScreens, MapOnTheScreenThenTheTable) {
  vt3test::Start(headless::Script());
  pc::con::SetAttr(0x1F);
  EXPECT_THROW(vt3::ShowResults(AverageRun()), headless::ScriptError);
  EXPECT_EQ(headless::RowSpan(0, 0, 16), "   КАРТА АЙЗЕНКА");
  EXPECT_EQ(headless::RowSpan(0, 72, 8), "╔══════╗");
  EXPECT_EQ(headless::RowSpan(1, 72, 8), "║ Вывод║");
  EXPECT_NE(ScreenRow(2).find("НЕСТАБИЛЬНОСТЬ"), std::string::npos);
  EXPECT_NE(ScreenRow(24).find("СТАБИЛЬНОСТЬ"), std::string::npos);
  EXPECT_EQ(Trimmed(ScreenRow(25)),
            "       Показатели : Е = 13(средний), Н = 13(средний), Д =  4(средний)");
  // Row 25 of the screen: the indicator line is yellow on blue, the map's own text light grey.
  EXPECT_EQ(headless::Attr(24, 7), 0x1E);
  EXPECT_EQ(headless::Attr(3, 40), 0x17);

  // The one Enter leaves the map; the table's wait then finds no key.
  vt3test::Start(headless::Script().Key(pc::key::kEnter));
  pc::con::SetAttr(0x1F);
  EXPECT_THROW(vt3::ShowResults(AverageRun()), headless::ScriptError);
  EXPECT_EQ(Trimmed(ScreenRow(1)), std::string(72, ' ') + "╔══════╗");
  EXPECT_EQ(headless::RowSpan(1, 72, 8), "║ Вывод║");
  // The corner tag covers the end of the first rows.
  EXPECT_EQ(Trimmed(headless::RowSpan(2, 0, 72)),
            " ТРУДНО НА ЧЕМ-ТО СОСРЕДОТОЧИТЬСЯ,    │   ДЕЙСТВИЯ ПОРЫВИСТЫ, СИЛЫ БЬЮТ");
  EXPECT_EQ(headless::Attr(2, 38), 0x1F);  // the separator in white
  EXPECT_EQ(headless::Attr(2, 1), 0x17);
  EXPECT_EQ(Trimmed(ScreenRow(11)), "                 меланхолик           │       холерик");
  EXPECT_EQ(headless::Attr(10, 20), 0x1E);
  // Built in a loop because the line character takes several bytes in UTF-8. One space and 37
  // dashes put the cross at column 38, counted from 0.
  std::string cross = " ";
  for (int i = 0; i < 37; ++i) cross += "─";
  cross += "┼";
  for (int i = 0; i < 39; ++i) cross += "─";
  EXPECT_EQ(Trimmed(ScreenRow(13)), cross);
  EXPECT_EQ(Trimmed(ScreenRow(15)), "                 флегматик            │       сангвиник");
  EXPECT_EQ(headless::RowSpan(16, 0, 22), " НОВЫЕ ФОРМЫ ПОВЕДЕНИЯ");
  EXPECT_NE(ScreenRow(17).find("│   БЫСТРО ПРИСПОСАБЛИВАЕТСЯ К"), std::string::npos);
  EXPECT_EQ(Trimmed(ScreenRow(24)), std::string(38, ' ') + "│   ЕГО БЫСТРО УТОМЛЯЕТ.");
  // The separator must run unbroken at column 38 through both halves of the table, crossing the
  // horizontal line on row 13.
  for (int row = 3; row <= 24; ++row) {
    EXPECT_EQ(headless::RowSpan(row - 1, 38, 1), row == 13 ? "┼" : "│") << row;
  }
}

}  // namespace
