// The long table of a test's scores, <test>_scores_long: a row per blank and scale, with the
// values the wide table has of it (raw, percent, Z, normed, level), for mixed models and plots.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "psyexport/csv_writer.h"
#include "psyexport/table.h"

namespace psyexport {

// What a scale can have in the wide table, in the order of the long table's columns.
enum class ScaleValue { kRaw, kPct, kZ, kNorm, kLevel };
inline constexpr std::size_t kScaleValues = 5;

struct LongScale {
  std::string name;                             // the stem of its wide columns: "s1_10", "dom", "e"
  std::array<std::size_t, kScaleValues> cells;  // the wide row's cells; kNoCell for none
};

struct LongScores {
  Table table;
  CsvLayout layout;
  std::size_t idCell = 0;
  std::vector<LongScale> scales;
};

// The long table of a wide one; nothing for a table without scores to put in it.
std::optional<LongScores> LongScoresOf(const Table& wide);

// The long rows of a wide row appended as CSV lines; `scratch` is room for a long row.
void AppendLongRows(std::string& out, const LongScores& shape, const Row& wide, Row& scratch);

}  // namespace psyexport
