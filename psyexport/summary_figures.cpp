/*
 * Holds the choice of figures for each test in the summary and the rules that put scores into
 * words. SummaryTestOf finds the entry by the export table's name; its columns are then looked up
 * by the names given here, so these must follow the tables. ZWord and TemperamentWord are plain
 * functions of the scores.
 */
#include "psyexport/summary_figures.h"

#include <array>

#include "core/scoring/vt3_scoring.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

// Where column and level are the same, the code is shown as the figure and its value label as the
// word.
constexpr std::array<Figure, 4> kLearyFigures = {{
    {"dom", Word::kNone, {}, {}, "DOM", {}},
    {"lov", Word::kNone, {}, {}, "LOV", {}},
    {"t_octant", Word::kLabel, "t_octant", "название", {}, "Октант"},
    {"adaptive", Word::kLabel, "adaptive", "название", {}, {}},
}};

constexpr std::array<Figure, 2> kLuscherFigures = {{
    {"cards", Word::kNone, {}, {}, "Люшер", {}},
    {"code", Word::kNone, {}, {}, {}, {}},
}};

// The last figure names no column and yields only a word, told from the E and N scores.
constexpr std::array<Figure, 4> kVt3Figures = {{
    {"e", Word::kLabel, "e_level", "уровень", "E", {}},
    {"n", Word::kLabel, "n_level", "уровень", "N", {}},
    {"l", Word::kLabel, "l_level", "уровень", "L", {}},
    {{}, Word::kTemperament, {}, "Темперамент", {}, "Темперамент"},
}};

constexpr std::array<Figure, 1> kKmtFigures = {{
    {"score", Word::kLabel, "band", "уровень", "КМТ", {}},
}};

// Яmpolsky's entry lists no figures, because its flag takes all Z columns; Leary's keeps rows
// whose "kind" is 0; vt3 matches people by year of birth.
constexpr std::array<SummaryTest, 5> kTests = {{
    {"yampolsky", "Ямпольский", "name", "birth", false, "filled", {}, true, {}},
    {"leary", "Лири", "rated", "birth", false, "filled", "kind", false, kLearyFigures},
    {"luscher", "Люшер", "name", "birth", false, "filled", {}, false, kLuscherFigures},
    {"vt3", "vt3", "surname name patronymic", "born", true, "test_date", {}, false, kVt3Figures},
    {"kmt", "КМТ", "name", "birth", false, "filled", {}, false, kKmtFigures},
}};

// The middle of the E and N scales, on which a point is of neither side.
constexpr int kMiddle = 12;

std::string Word5(int level) {
  const std::string word = TextOf(vt3::LevelWord(level));
  return word.substr(1, word.size() - 2);  // without its brackets
}

}  // namespace

const SummaryTest* SummaryTestOf(std::string_view table) {
  for (const SummaryTest& test : kTests) {
    if (test.table == table) return &test;
  }
  return nullptr;
}

// The ±1 band around the norm is the middle; beyond ±2 the extremes.
std::string ZWord(int zTenths) {
  // The bounds mirror each other: -20 is level 1 and 20 level 5, -10 is level 2 and 10 level 4,
  // while -9 to 9 stay in the middle.
  if (zTenths <= -20) return Word5(1);
  if (zTenths <= -10) return Word5(2);
  if (zTenths < 10) return Word5(3);
  if (zTenths < 20) return Word5(4);
  return Word5(5);
}

std::string TemperamentWord(int extraversion, int neuroticism) {
  // Tested first, so the comparisons below never meet an equal score: 15 and 12 is on the border,
  // 15 and 9 is "сангвиник".
  if (extraversion == kMiddle || neuroticism == kMiddle) return "на границе типов";
  if (neuroticism > kMiddle) return extraversion > kMiddle ? "холерик" : "меланхолик";
  return extraversion > kMiddle ? "сангвиник" : "флегматик";
}

}  // namespace psyexport
