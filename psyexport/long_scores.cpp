/*
 * Reshapes a wide table's scale columns into one row per scale. LongScoresOf runs once per table:
 * it finds the score columns by name, groups them into scales and records for each value the index
 * of its wide cell. AppendLongRows then takes that plan and a filled wide row, and copies cells by
 * index without looking at names again. The plan holds for rows laid out like the table it was
 * made from.
 */
#include "psyexport/long_scores.h"

#include <algorithm>
#include <string_view>

#include "psyexport/row_key.h"

namespace psyexport {

namespace {

// The wide columns of each test's scales, the first and the last: Lüscher's table holds the
// places of the colours and no scores.
struct ScoreRange {
  std::string_view table;
  std::string_view first;
  std::string_view last;
};
constexpr ScoreRange kScoreRanges[] = {
    {"yampolsky", "s1_1_raw", "s3_4_z"},
    {"leary", "sec01", "lov_norm"},
    {"vt3", "e", "l_level"},
};

// What a wide column's name ends with for each value; a name without an ending is a raw score.
constexpr std::array<std::string_view, kScaleValues> kEndings = {"_raw", "_pct", "_z", "_norm",
                                                                 "_level"};

constexpr std::array<std::string_view, kScaleValues> kValueLabels = {
    "Баллы", "Процент", "Z", "Нормированный балл", "Уровень"};

// The scale a wide column belongs to, and which value of it the column is.
std::pair<std::string, ScaleValue> ScaleOf(std::string_view name) {
  for (std::size_t v = 0; v < kScaleValues; ++v) {
    // The strict comparison keeps a name that is nothing but an ending from giving an empty stem.
    if (name.size() > kEndings[v].size() && name.ends_with(kEndings[v])) {
      return {std::string(name.substr(0, name.size() - kEndings[v].size())),
              static_cast<ScaleValue>(v)};
    }
  }
  return {std::string(name), ScaleValue::kRaw};
}

// Gives columns.size() when the name is absent, which LongScoresOf uses as its test for a miss.
std::size_t IndexOf(const Table& table, std::string_view name) {
  const auto at = std::find_if(table.columns.begin(), table.columns.end(),
                               [&](const Column& c) { return c.name == name; });
  return static_cast<std::size_t>(at - table.columns.begin());
}

Table LongTable(const Table& wide, const std::vector<LongScale>& scales) {
  Table table{wide.name + "_scores_long",
              {{"blank_id", "Идентификатор бланка", Kind::kText, 36, {}, "пусто — у бланка нет"},
               {"rec", "Номер записи в таблице " + wide.name, Kind::kInteger, 0, {}, {}},
               {"scale", "Шкала", Kind::kText, 16, {}, {}}}};
  for (const LongScale& scale : scales) {
    // The scale's label is that of its leftmost wide column. This relies on kNoCell comparing
    // greater than a real index, and on a scale having at least one cell.
    const std::size_t first = *std::min_element(scale.cells.begin(), scale.cells.end());
    table.columns[2].values.push_back({scale.name, wide.columns[first].label});
  }
  for (std::size_t v = 0; v < kScaleValues; ++v) {
    const bool tenths = static_cast<ScaleValue>(v) == ScaleValue::kZ;
    // The ending without its underscore is the column's name: "_raw" becomes "raw".
    table.columns.push_back({std::string(kEndings[v].substr(1)),
                             std::string(kValueLabels[v]),
                             tenths ? Kind::kTenths : Kind::kInteger,
                             0,
                             {},
                             "из таблицы " + wide.name + "; пусто — у шкалы нет"});
  }
  return table;
}

}  // namespace

std::optional<LongScores> LongScoresOf(const Table& wide) {
  const auto* range = std::find_if(std::begin(kScoreRanges), std::end(kScoreRanges),
                                   [&](const ScoreRange& r) { return r.table == wide.name; });
  const std::size_t idCell = BlankIdCell(wide);
  if (range == std::end(kScoreRanges) || idCell == kNoCell) {
    return std::nullopt;
  }
  const std::size_t first = IndexOf(wide, range->first);
  const std::size_t last = IndexOf(wide, range->last);
  // An absent last column fails the first test; an absent first one gives columns.size(), which is
  // then greater than last.
  if (last >= wide.columns.size() || first > last) {
    return std::nullopt;
  }
  std::vector<LongScale> scales;
  for (std::size_t i = first; i <= last; ++i) {
    auto [stem, value] = ScaleOf(wide.columns[i].name);
    const std::string name = std::move(stem);
    // Searched by stem, so the columns of one scale need not stand side by side; scales keep the
    // order in which they first appear.
    auto scale = std::find_if(scales.begin(), scales.end(),
                              [&](const LongScale& s) { return s.name == name; });
    if (scale == scales.end()) {
      LongScale added{name, {}};
      added.cells.fill(kNoCell);
      scale = scales.insert(scales.end(), std::move(added));
    }
    scale->cells[static_cast<std::size_t>(value)] = i;
  }
  // Braced initialisers run left to right, so LongTable reads the scales before they are moved
  // away.
  LongScores shape{LongTable(wide, scales), {}, idCell, std::move(scales)};
  shape.layout = LayoutOf(shape.table);
  return shape;
}

// Cells go in the order of LongTable's columns: blank, record number (the wide row's cell 0),
// scale, then the five values.
void AppendLongRows(std::string& out, const LongScores& shape, const Row& wide, Row& scratch) {
  for (const LongScale& scale : shape.scales) {
    scratch.Clear();
    scratch.Put(wide.cells[shape.idCell]);
    scratch.Put(wide.cells[0]);
    scratch.Text(scale.name);
    for (const std::size_t cell : scale.cells) {
      if (cell == kNoCell) {
        // A value the scale lacks still takes its cell, or the later ones would shift left.
        scratch.Missing();
      } else {
        scratch.Put(wide.cells[cell]);
      }
    }
    AppendRow(out, shape.layout, scratch);
  }
}

}  // namespace psyexport
