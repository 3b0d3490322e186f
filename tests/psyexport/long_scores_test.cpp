// The scores' long tables against the wide tables of the same export: a row per blank and
// scale, each value the wide table's, and only the blanks a filter keeps.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "banked_folder.h"
#include "csv_rows.h"
#include "psyexport/export_run.h"
#include "tests/support/temp_folder.h"

namespace {

// Each test's scales, with the wide columns of their values (empty: none), counted from its
// codebook by hand.
struct LongCase {
  const char* table;
  std::size_t scales;
  const char* scale;                           // one of them, checked value by value
  std::map<std::string, std::string> columns;  // long column -> wide column
};

const LongCase kCases[] = {
    {"yampolsky", 25, "s1_10", {{"raw", "s1_10_raw"}, {"pct", "s1_10_pct"}, {"z", "s1_10_z"}}},
    {"yampolsky", 25, "s3_4", {{"raw", "s3_4_raw"}, {"pct", "s3_4_pct"}, {"z", "s3_4_z"}}},
    {"leary", 28, "dom", {{"raw", "dom"}, {"norm", "dom_norm"}}},
    {"leary", 28, "oct8", {{"raw", "oct8"}}},
    {"vt3", 3, "n", {{"raw", "n"}, {"level", "n_level"}}},
};

void CheckLong(const std::string& out, const LongCase& c) {
  const csv_rows::Table wide = csv_rows::ReadCsv(out + "/" + c.table + ".csv");
  const csv_rows::Table rows = csv_rows::ReadCsv(out + "/" + c.table + "_scores_long.csv");
  ASSERT_EQ(rows.size(), wide.size() * c.scales) << c.table;
  std::size_t found = 0;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const auto& row = rows[r];
    const auto& blank = wide[r / c.scales];
    EXPECT_EQ(row.at("rec"), blank.at("rec"));
    EXPECT_EQ(row.at("blank_id"), blank.at("blank_id"));
    if (row.at("scale") != c.scale) continue;
    ++found;
    for (const char* value : {"raw", "pct", "z", "norm", "level"}) {
      const auto wideColumn = c.columns.find(value);
      EXPECT_EQ(row.at(value), wideColumn == c.columns.end() ? "" : blank.at(wideColumn->second))
          << c.table << " " << c.scale << " " << value << " rec " << row.at("rec");
    }
  }
  EXPECT_EQ(found, wide.size()) << c.table << " " << c.scale;
}

// The CSV export with the long tables into out/.
psyexport::ExportOptions LongExport() {
  psyexport::ExportOptions options;
  options.out = "out";
  options.sav = false;
  options.longScores = true;
  return options;
}

TEST(LongScores, EachScaleOfEachBlankHasTheWideTablesValues) {
  testsupport::WorkInTempFolder folder{"psyexport-long-"};
  export_fixture::WriteFolderWithBanks();
  psyexport::ExportOptions options = LongExport();
  ASSERT_EQ(psyexport::RunExport(options), 0);
  options.out = "kept";
  options.filter.from = 20261213;
  ASSERT_EQ(psyexport::RunExport(options), 0);
  for (const LongCase& c : kCases) {
    CheckLong("out", c);
    CheckLong("kept", c);
  }
  // Lüscher's table has no scores and so no long table; without the option there is none.
  EXPECT_FALSE(std::filesystem::exists("out/luscher_scores_long.csv"));
  options.out = "wide";
  options.longScores = false;
  ASSERT_EQ(psyexport::RunExport(options), 0);
  EXPECT_FALSE(std::filesystem::exists("wide/yampolsky_scores_long.csv"));
  EXPECT_EQ(csv_rows::ReadCsv("kept/yampolsky_scores_long.csv").size(), 2U * 25U);
}

// A pseudonymised export's long tables carry the same pseudonyms as its wide ones, and no
// record numbers; the filter judges the names before they are emptied.
TEST(LongScores, APseudonymisedExportsLongTablesHoldItsPseudonyms) {
  testsupport::WorkInTempFolder folder{"psyexport-long-key-"};
  export_fixture::WriteFolderWithBanks();
  psyexport::ExportOptions options = LongExport();
  options.key = std::string(32, 'k');
  psyexport::SetPrefix(options.filter, "ПЕТРОВА");
  ASSERT_EQ(psyexport::RunExport(options), 0);
  const csv_rows::Table wide = csv_rows::ReadCsv("out/yampolsky.csv");
  ASSERT_EQ(wide.size(), 1U);
  EXPECT_EQ(wide[0].at("name"), "");
  const std::string pseudonym = wide[0].at("blank_id");
  EXPECT_EQ(pseudonym.size(), 36U);
  EXPECT_NE(pseudonym, "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13");
  for (const auto& row : csv_rows::ReadCsv("out/yampolsky_scores_long.csv")) {
    EXPECT_EQ(row.at("blank_id"), pseudonym);
    EXPECT_EQ(row.at("rec"), "");
  }
}

}  // namespace
