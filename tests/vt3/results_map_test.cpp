/*
 * Draws the Eysenck map for chosen scores and compares it with a picture kept here, to which each
 * test adds the expected marks. Render captures the file form through a memory stream and cuts it
 * into lines, and ExpectMap compares these with the grid. Grid rows and columns count from 1, with
 * the centre at row 12, column 34. The last tests draw on the headless screen instead, where a
 * default TextOutput leads, and check the indicator line and the colours.
 */
#include "vt3/flow/results_map.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/cp866.h"
#include "screen_support.h"

namespace {

struct Text {
  int column;
  std::string utf8;
};

// The picture of the map, written out here on its own so that the program's table is checked.
const std::vector<std::vector<Text>> kPicture = {
    {{28, "НЕСТАБИЛЬНОСТЬ"}},
    {{28, "───────────────"}},
    {{22, "УГРЮМЫЙ"}, {41, "ОБИДЧИВЫЙ"}},
    {{18, "ТРЕВОЖНЫЙ"}, {43, "НЕСПОКОЙНЫЙ"}},
    {{14, "РИГИДНЫЙ"}, {47, "АГРЕССИВНЫЙ"}},
    {{12, "ТРЕЗВЫЙ"}, {34, "■"}, {50, "ВОЗБУДИМЫЙ"}},
    {{4, "ПЕССИМИСТИЧНЫЙ"}, {34, "│"}, {51, "ПЕРЕМЕНЧИВЫЙ"}},
    {{8, "ЗАМКНУТЫЙ"}, {34, "│"}, {52, "ИМПУЛЬСИВНЫЙ"}},
    {{3, "НЕОБЩИТЕЛЬНЫЙ"}, {34, "■"}, {53, "ОПТИМИСТИЧНЫЙ"}},
    {{11, "ТИХИЙ"}, {34, "│"}, {53, "АКТИВНЫЙ"}},
    {{5, "───────────"}, {34, "│"}, {53, "────────────"}},
    {{1, "◄───ИНТРОВЕРСИЯ"}, {22, "■─────■─────■─────■─────■"}, {53, "ЭКСТРАВЕРСИЯ───►"}},
    {{5, "───────────"}, {34, "│"}, {53, "────────────"}},
    {{7, "ПАССИВНЫЙ"}, {34, "│"}, {53, "ОБЩИТЕЛЬНЫЙ"}},
    {{6, "ОСТОРОЖНЫЙ"}, {34, "■"}, {53, "ОТКРЫТЫЙ"}},
    {{3, "РАССУДИТЕЛЬНЫЙ"}, {34, "│"}, {52, "РАЗГОВОРЧИВЫЙ"}},
    {{12, "МИРНЫЙ"}, {34, "│"}, {51, "ДОСТУПНЫЙ"}},
    {{9, "СДЕРЖАННЫЙ"}, {34, "■"}, {50, "БЕСПЕЧНЫЙ"}},
    {{14, "НАДЕЖНЫЙ"}, {47, "ЖИВОЙ"}},
    {{19, "РОВНЫЙ"}, {44, "БЕЗЗАБОТНЫЙ"}},
    {{20, "СПОКОЙНЫЙ"}, {40, "ЛИДЕР"}},
    {{28, "────────────"}},
    {{28, "СТАБИЛЬНОСТЬ"}},
};

using Lines = std::vector<std::string>;  // CP866

Lines Picture() {
  Lines rows;
  for (const auto& row : kPicture) {
    // Lines are built in CP866, one byte to a character, so a column is simply an index. In UTF-8
    // the replacement would shift the rest of the row.
    std::string line(70, ' ');
    for (const Text& t : row) {
      std::string cp = pc::ToCp866(t.utf8);
      line.replace(static_cast<std::size_t>(t.column - 1), cp.size(), cp);
    }
    rows.push_back(line);
  }
  return rows;
}

void Mark(Lines& rows, int row, int column, const char* glyph) {
  // The first byte is the whole glyph once it is converted to CP866.
  rows[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)] =
      pc::ToCp866(glyph)[0];
}

// The map as a file receives it, cut at its line ends.
Lines Render(int e, int n, int l, std::uint8_t sex, std::string* indicators = nullptr) {
  char* data = nullptr;
  std::size_t size = 0;
  std::FILE* f = open_memstream(&data, &size);
  vt3::TextOutput out{f, "memory"};
  vt3::DrawEysenckMap(
      out,
      {static_cast<std::int16_t>(e), static_cast<std::int16_t>(n), static_cast<std::int16_t>(l)},
      sex);
  // The stream must be closed before data and size are read, as only a flush or close brings them
  // up to date. The buffer then belongs to the caller, who frees it after copying.
  std::fclose(f);
  std::string text(data, size);
  std::free(data);
  Lines lines;
  std::size_t start = 0, end;
  while ((end = text.find("\r\n", start)) != std::string::npos) {
    lines.push_back(text.substr(start, end - start));
    start = end + 2;
  }
  // The indicator line has no line end, so it is what remains after the last CR LF.
  if (indicators != nullptr) *indicators = text.substr(start);
  return lines;
}

void ExpectMap(const Lines& got, const Lines& grid, const char* name) {
  // The title and 23 grid rows. An assertion, because the loop below indexes got by the grid's
  // rows.
  ASSERT_EQ(got.size(), 24u) << name;
  EXPECT_EQ(got[0], "   КАРТА АЙЗЕНКА"_cp) << name;
  for (std::size_t r = 0; r < grid.size(); ++r) {
    // Each grid row is written five columns in from the left edge.
    EXPECT_EQ(pc::ToUtf8(got[r + 1]), pc::ToUtf8("     " + grid[r])) << name << " row " << r + 1;
  }
}

TEST(EysenckMap, ExtraversionThirteenNeuroticismEighteen) {
  // An odd E is rounded up to even and plotted at column 22 + E, so 13 becomes 14 and lands on
  // column 36. N moves one row for two points: 18 is three rows above the centre, on row 9. Dots
  // lead from the vertical axis to the point, colons from there to the horizontal axis.
  Lines grid = Picture();
  Mark(grid, 9, 35, "∙");
  Mark(grid, 9, 36, "∙");
  Mark(grid, 10, 36, ":");
  Mark(grid, 11, 36, ":");
  ExpectMap(Render(13, 18, 4, vt3::kMale), grid, "E13 N18");
}

TEST(EysenckMap, ExtraversionOnTheAxisOverwritesIt) {
  // 11 rounds up to 12, the axis itself, so both scores give the same picture. Here the colons
  // replace the axis signs, the centre on row 12 included.
  for (int e : {11, 12}) {
    Lines grid = Picture();
    Mark(grid, 9, 34, "∙");
    Mark(grid, 10, 34, ":");
    Mark(grid, 11, 34, ":");
    Mark(grid, 12, 34, ":");
    ExpectMap(Render(e, 18, 4, vt3::kMale), grid, e == 11 ? "E11 N18" : "E12 N18");
  }
}

TEST(EysenckMap, NeuroticismTwelveRunsAlongTheAxis) {
  Lines grid = Picture();
  // With N at 12 the point lies on the horizontal axis: the dots cover it from the centre to
  // column 22 + 20 = 42, and no colons are needed.
  for (int c = 34; c <= 42; ++c) Mark(grid, 12, c, "∙");
  ExpectMap(Render(20, 12, 4, vt3::kMale), grid, "E20 N12");
}

TEST(EysenckMap, OddNeuroticismHasNoRow) {
  Lines grid = Picture();
  // 15 would fall between rows 10 and 11. No dots are drawn, and only the colon on row 11 remains
  // above the axis.
  Mark(grid, 11, 42, ":");
  ExpectMap(Render(20, 15, 4, vt3::kMale), grid, "E20 N15");
}

TEST(EysenckMap, PointBelowAndLeftOfTheCentre) {
  // E 4, N 6: the dots run left from the axis on row 15, the colons down from row 12.
  Lines grid = Picture();
  for (int c = 26; c <= 33; ++c) Mark(grid, 15, c, "∙");
  Mark(grid, 13, 26, ":");
  Mark(grid, 14, 26, ":");
  ExpectMap(Render(3, 6, 4, vt3::kMale), grid, "E3 N6");
}

TEST(EysenckMap, IndicatorLineShowsTheUnroundedScores) {
  std::string indicators;
  // E stays 13 in the text although the map plots it as 14. The same three scores get different
  // levels for a woman and a man.
  Render(13, 13, 5, vt3::kFemale, &indicators);
  EXPECT_EQ(pc::ToUtf8(indicators),
            "       Показатели : Е = 13(выше среднего) , Н = 13(ниже среднего) , Д =  5(низкий) ");
  Render(13, 13, 5, vt3::kMale, &indicators);
  EXPECT_EQ(pc::ToUtf8(indicators),
            "       Показатели : Е = 13(средний), Н = 13(средний), Д =  5(ниже среднего) ");
}

// On the screen a line longer than a row would wrap and scroll the map; it is shown compact.
TEST(EysenckMap, ScreenShowsALongIndicatorLineCompact) {
  struct Case {
    vt3::EysenckScores scores;
    std::uint8_t sex;
    const char* file;    // as the report writes it
    const char* screen;  // row 25
  };
  // The first line is 83 columns long in the file, too wide for 80; without the indent and the
  // spaces around the brackets it takes 72. The second has 76 columns and is shown unchanged.
  const Case cases[] = {
      {{10, 14, 3},
       vt3::kMale,
       "       Показатели : Е = 10(низкий) , Н = 14(выше среднего) , Д =  3(выше среднего) ",
       "Показатели: Е = 10(низкий), Н = 14(выше среднего), Д =  3(выше среднего)"},
      {{13, 13, 5},
       vt3::kMale,
       "       Показатели : Е = 13(средний), Н = 13(средний), Д =  5(ниже среднего) ",
       "       Показатели : Е = 13(средний), Н = 13(средний), Д =  5(ниже среднего) "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::string indicators;
    Render(c.scores.extraversion, c.scores.neuroticism, c.scores.lie, c.sex, &indicators);
    EXPECT_EQ(pc::ToUtf8(indicators), c.file);

    vt3test::Start(headless::Script());
    pc::con::ClrScr();
    vt3::TextOutput screen;
    vt3::DrawEysenckMap(screen, c.scores, c.sex);
    EXPECT_EQ(headless::RowSpan(0, 0, 16), "   КАРТА АЙЗЕНКА") << "the map did not scroll";
    std::string screenLine = c.screen;
    // The padding is counted on the CP866 form, because in UTF-8 a Cyrillic letter takes two bytes
    // and the row would come out short.
    EXPECT_EQ(headless::RowSpan(24, 0, 80),
              screenLine + std::string(80 - pc::ToCp866(screenLine).size(), ' '));
  }
}

TEST(EysenckMap, ScreenColoursMarkThePoint) {
  vt3test::Start(headless::Script());
  pc::con::SetAttr(0x1E);
  pc::con::ClrScr();
  vt3::TextOutput screen;
  vt3::DrawEysenckMap(screen, {13, 18, 4}, vt3::kMale);
  EXPECT_EQ(headless::RowSpan(0, 0, 16), "   КАРТА АЙЗЕНКА");
  EXPECT_EQ(headless::Attr(0, 3), 0x1E);
  // The five-column margin plus 33 is grid column 34, counted from 0: the axis mark keeps its
  // light grey, and the two dots after it are bright white.
  EXPECT_EQ(headless::RowSpan(9, 5 + 33, 3), "■∙∙");  // grid row 9 on screen row 10
  EXPECT_EQ(headless::Attr(9, 5 + 33), 0x17);
  EXPECT_EQ(headless::Attr(9, 5 + 34), 0x1F);
  EXPECT_EQ(headless::Attr(24, 8), 0x1E);
}

}  // namespace
