// The items tables of the export: a row per answer of each exported blank with an identity,
// the options that leave them out, and an items table missing or damaged.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/records/companion_items.h"
#include "core/records/item_read.h"
#include "export_fixture.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "psyexport/items_table.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

constexpr const char* kTests[] = {"yampolsky", "leary", "luscher", "vt3"};

class ItemsTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-items-"};

  void SetUp() override {
    headless::Install(headless::Script());
    zor::SetDefaultSettings();
    export_fixture::WriteWorkingFolder(".");
  }

  // The export with `change` made to its options; what it told, and its exit status.
  static int Export(std::string& told, void (*change)(psyexport::ExportOptions&) = nullptr) {
    psyexport::ExportOptions options;
    options.out = "out";
    if (change != nullptr) {
      change(options);
    }
    testing::internal::CaptureStderr();
    const int status = psyexport::RunExport(options);
    told = testing::internal::GetCapturedStderr();
    return status;
  }
};

// The fixture's rows: the corrected Yampolsky blank with its later answer to item 2, neither the
// row of a blank whose record is gone nor any of blank 4, which has no identity.
TEST_F(ItemsTest, EachTestsTableHoldsTheLastAnswerOfEachItemInRecordOrder) {
  std::string told;
  ASSERT_EQ(Export(told), 0);
  EXPECT_EQ(told, "");
  const char* const header = "blank_id,item,answer,ms,changes,paused\r\n";
  const std::string expected[] = {
      std::string(header) +
          "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13,1,+,1200,0,0\r\n"
          "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13,2,-,800,1,0\r\n"
          "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13,3,+,15000,0,1\r\n"
          "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d,1,-,500,0,0\r\n"
          "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d,2,-,900,1,0\r\n"
          "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0,1,+,3000,2,0\r\n",
      std::string(header) +
          "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9,1,+,700,0,0\r\n"
          "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0,1,-,650,0,0\r\n"
          "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0,2,+,2000,0,0\r\n",
      std::string(header) +
          "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1,1,0,4000,0,0\r\n"
          "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1,2,1,900,0,0\r\n"
          "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1,3,2,650,1,0\r\n",
      std::string(header) +
          "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2,1,+,5000,0,0\r\n"
          "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2,2,-,3500,0,1\r\n",
  };
  for (std::size_t t = 0; t < std::size(kTests); ++t) {
    const std::string name = std::string("out/") + kTests[t] + "_items";
    EXPECT_EQ(ReadFile(name + ".csv"), expected[t]) << kTests[t];
    const std::string codebook = ReadFile(name + ".codebook.csv");
    std::string variables;
    for (std::size_t at = codebook.find("\r\n"); at + 2 < codebook.size();
         at = codebook.find("\r\n", at + 2)) {
      variables += codebook.substr(at + 2, codebook.find(',', at) - at - 2) + ",";
    }
    EXPECT_EQ(variables, "blank_id,item,answer,ms,changes,paused,") << kTests[t];
    EXPECT_GT(fs::file_size(name + ".sav"), 0U) << kTests[t];
  }
}

TEST_F(ItemsTest, OptionsAndAMissingOrDamagedItemsTable) {
  struct Case {
    const char* what;
    void (*change)(psyexport::ExportOptions&);
    const char* alter;  // the database whose items table is removed, or damaged when "!"-led
    std::string told;
    std::vector<std::string> written;  // of the yampolsky and leary items files
  };
  const Case cases[] = {
      {"--no-items", [](psyexport::ExportOptions& o) { o.items = false; }, "", "", {}},
      {"--format sav",
       [](psyexport::ExportOptions& o) { o.csv = false; },
       "",
       "",
       {"yampolsky_items.sav", "leary_items.sav"}},
      {"no items table: no items file, nothing told",
       nullptr,
       "lyrtest.dbf",
       "",
       {"yampolsky_items.csv", "yampolsky_items.codebook.csv", "yampolsky_items.sav"}},
      {"a damaged one told once",
       nullptr,
       "!lyrtest.dbf",
       "psyexport: таблица ответов ./lyrtest_items.dbf не прочитана; таблицы leary_items нет\n",
       {"yampolsky_items.csv", "yampolsky_items.codebook.csv", "yampolsky_items.sav"}},
  };
  for (const Case& c : cases) {
    fs::remove_all("out");
    export_fixture::WriteWorkingFolder(".");
    const std::string alter = c.alter;
    if (!alter.empty() && alter[0] == '!') {
      std::ofstream(core::CompanionItemsPath("./" + alter.substr(1)), std::ios::binary)
          << "not a table";
    } else if (!alter.empty()) {
      fs::remove(core::CompanionItemsPath(alter));
    }
    std::string told;
    EXPECT_EQ(Export(told, c.change), 0) << c.what;
    EXPECT_EQ(told, c.told) << c.what;
    std::vector<std::string> written;
    for (const char* name :
         {"yampolsky_items.csv", "yampolsky_items.codebook.csv", "yampolsky_items.sav",
          "leary_items.csv", "leary_items.codebook.csv", "leary_items.sav"}) {
      if (fs::exists(std::string("out/") + name)) {
        written.emplace_back(name);
      }
    }
    EXPECT_EQ(written, c.written) << c.what;
    EXPECT_TRUE(fs::exists("out/leary.csv") || c.change != nullptr) << c.what;
  }
}

// A row of the table as another tool may have left it: each cell that is not what a store
// writes is empty in the CSV and missing in the SPSS file, the others as they are.
TEST(ItemLines, CellsThatAreNotWhatAStoreWritesAreEmpty) {
  struct Case {
    const char* what;
    std::size_t at;  // where the row is changed, after its deletion flag and identity
    const char* bytes;
    const char* line;
    const char* cells;  // "." for a missing cell
  };
  const Case cases[] = {
      {"as stored", 0, "", ",12,+,345,2,1", "12 + 345 2 1"},
      {"an item of letters", 0, "ab ", ",,+,345,2,1", ". + 345 2 1"},
      {"an answer no test stores", 3, ",", ",12,,345,2,1", "12  345 2 1"},
      {"a colour", 3, "7", ",12,7,345,2,1", "12 7 345 2 1"},
      {"no milliseconds", 4, "          ", ",12,+,,2,1", "12 + . 2 1"},
      {"milliseconds beyond the SPSS file's numbers", 4, "9999999999", ",12,+,,2,1", "12 + . 2 1"},
      {"zeros before the digits", 4, "0000000042", ",12,+,42,2,1", "12 + 42 2 1"},
      {"the most the SPSS file takes", 4, "2147483647", ",12,+,2147483647,2,1",
       "12 + 2147483647 2 1"},
      {"no changes", 14, "  0", ",12,+,345,0,1", "12 + 345 0 1"},
      {"a digit after a blank", 4, "    3 4567", ",12,+,,2,1", "12 + . 2 1"},
      {"changes with a sign", 14, " -1", ",12,+,345,,1", "12 + 345 . 1"},
      {"not paused", 17, "F", ",12,+,345,2,0", "12 + 345 2 0"},
      {"paused unknown", 17, "?", ",12,+,345,2,", "12 + 345 2 ."},
  };
  const std::string id = "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13";
  const core::ItemRow stored{12, '+', 345, 2, true};
  for (const Case& c : cases) {
    std::string row = core::ItemRowsBytes(id, std::span(&stored, 1));
    row.replace(1 + core::kItemIdLength + c.at, std::string_view(c.bytes).size(), c.bytes);
    std::string lines = "x";
    psyexport::AppendItemLines(lines, row + row);
    const std::string line = "\r\n" + id + c.line;
    EXPECT_EQ(lines, "x" + line.substr(2) + line + "\r\n") << c.what;
    psyexport::Row cells(6);
    psyexport::FillItemRow(row.data(), cells);
    ASSERT_EQ(cells.size, 6U) << c.what;
    EXPECT_EQ(cells.cells[0].text, id) << c.what;
    std::string seen;
    for (std::size_t i = 1; i < 6; ++i) {
      const psyexport::Cell& cell = cells.cells[i];
      seen += (i > 1 ? " " : "") + (i == 2         ? std::string(cell.text)
                                    : cell.missing ? "."
                                                   : std::to_string(cell.number));
    }
    EXPECT_EQ(seen, c.cells) << c.what;
  }
}

}  // namespace
