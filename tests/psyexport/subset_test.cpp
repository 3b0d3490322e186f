// The subsets of an export and its answers as numbers, through the command line over the
// fixture's folder, against rows counted by hand.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "banked_folder.h"
#include "export_fixture.h"
#include "parse_args.h"
#include "psyexport/command_line.h"
#include "psyexport/export_run.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ReadFile;

// The lines of a CSV after its header, split at line ends (the fixture's fields hold none).
std::vector<std::string> Lines(const std::string& path) {
  const std::string text = ReadFile(path);
  std::vector<std::string> lines;
  // Starts at the line end of the header and takes what lies between each line end and the next:
  // "h\r\n1,a\r\n2,b\r\n" gives "1,a" and "2,b". A header alone gives no lines, and text after the
  // last line end is left out.
  for (std::size_t at = text.find("\r\n"); at != std::string::npos;) {
    const std::size_t next = text.find("\r\n", at + 2);
    if (next == std::string::npos) break;
    lines.push_back(text.substr(at + 2, next - at - 2));
    at = next;
  }
  return lines;
}

// The record numbers of a table's rows: each line's first field.
std::vector<int> Records(const std::string& path) {
  std::vector<int> records;
  for (const std::string& line : Lines(path)) {
    // stoi throws when the first field does not begin with a number, which fails the test.
    records.push_back(std::stoi(line.substr(0, line.find(','))));
  }
  return records;
}

using parse_args::Parse;

psyexport::ExportOptions Parsed(const std::vector<std::string>& args) {
  auto parsed = Parse(args);
  // Points into `parsed`, which is local, so the options are returned as a copy.
  const auto* options = std::get_if<psyexport::ExportOptions>(&parsed);
  if (options == nullptr) {
    // ASSERT macros need a function returning void, so the failure is only recorded here and the
    // caller goes on with default options.
    ADD_FAILURE() << "not an export";
    return {};
  }
  return *options;
}

// The folder is written anew for each test, so record numbers and counts do not depend on which
// test ran before.
class SubsetTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-subset-"};

  void SetUp() override { export_fixture::WriteFolderWithBanks(); }
};

// The fixture's rows: Yampolsky 1 Петрова 2026-12-13, 2 Ёлкин 2000-01-01, 4 Ким 2026-12-13,
// 5 .Зуев 2026-11-02; Leary (by who filled in) 1 Сидоров, 2 Иванова, 3 =1+1, and Lüscher
// 1 Ким, 2 Орлова, 3 @Зуев, all 2026-12-13; vt3 1 Иванов 2026-05-20, 2 Петрова without a
// date, 3 Сидоров 2027-01-02. A table not named is not written.
struct FilterCase {
  std::vector<std::string> args;
  // A table with an empty list must be written and hold no rows, while a table left out must not
  // be there at all; the test treats the two differently.
  std::map<std::string, std::vector<int>> rows;
};

// A name matches from its start, whatever the case and with ё equal to е: "и" finds Иванова but
// not Сидоров, and "ел" finds Ёлкин. Filters add up, so a row must pass each of them. A blank
// without a date passes no date bound: vt3's Петрова is dropped by "--until" even at the end of
// 2027, though "пет" fits her.
const FilterCase kFilterCases[] = {
    {{"--from", "2026-12-13"},
     {{"yampolsky", {1, 4}}, {"leary", {1, 2, 3}}, {"luscher", {1, 2, 3}}, {"vt3", {3}}}},
    {{"--until=2026-12-12"}, {{"yampolsky", {2, 5}}, {"leary", {}}, {"luscher", {}}, {"vt3", {1}}}},
    {{"--from", "2026-11-02", "--until", "2026-11-02"},
     {{"yampolsky", {5}}, {"leary", {}}, {"luscher", {}}, {"vt3", {}}}},
    {{"--name", "ЁЛ"}, {{"yampolsky", {2}}, {"leary", {}}, {"luscher", {}}, {"vt3", {}}}},
    {{"--name", "ел"}, {{"yampolsky", {2}}, {"leary", {}}, {"luscher", {}}, {"vt3", {}}}},
    {{"--name", "и"}, {{"yampolsky", {}}, {"leary", {2}}, {"luscher", {}}, {"vt3", {1}}}},
    {{"--name", "=1"}, {{"yampolsky", {}}, {"leary", {3}}, {"luscher", {}}, {"vt3", {}}}},
    {{"--name", "пет", "--until", "2027-12-31"},
     {{"yampolsky", {1}}, {"leary", {}}, {"luscher", {}}, {"vt3", {}}}},
    {{"--test", "vt3", "--test", "leary"}, {{"leary", {1, 2, 3}}, {"vt3", {1, 2, 3}}}},
    {{"--test", "yampolsky,luscher", "--name", "к"}, {{"yampolsky", {4}}, {"luscher", {1}}}},
    {{"--test", "kmt"}, {}},
};

TEST_F(SubsetTest, EachFilterKeepsTheRowsCountedByHand) {
  for (const FilterCase& c : kFilterCases) {
    // The case's place in the array names its folder, so files from one case cannot upset the
    // checks for absent files in the next.
    const std::string out = "out" + std::to_string(&c - kFilterCases);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "both", "--out", out});
    EXPECT_EQ(psyexport::RunExport(Parsed(args)), 0) << out;
    for (const char* table : {"yampolsky", "leary", "luscher", "vt3"}) {
      const std::string csv = out + "/" + table + ".csv";
      const auto expected = c.rows.find(table);
      // Looked up with find, because operator[] would not work on the const map and could not tell
      // an absent table from an empty list.
      if (expected == c.rows.end()) {
        EXPECT_FALSE(fs::exists(csv)) << csv;
        EXPECT_FALSE(fs::exists(out + "/" + table + ".sav")) << csv;
      } else {
        // The lists are compared in order, so the kept rows must stay in the order of their
        // records.
        EXPECT_EQ(Records(csv), expected->second) << csv;
        EXPECT_TRUE(fs::exists(out + "/" + table + ".sav")) << csv;
      }
    }
  }
}

TEST_F(SubsetTest, ReportsAndItemsFollowTheKeptRowsAndTheCountsAreTold) {
  // The capture covers this one export and is compared whole below, so one further message would
  // fail the test.
  testing::internal::CaptureStderr();
  EXPECT_EQ(psyexport::RunExport(
                Parsed({"--name", "ёлк", "--test", "yampolsky", "--reports", "--out", "out"})),
            0);
  // Four is the number of Yampolsky rows without the name filter, records 1, 2, 4 and 5; the
  // record numbers have a gap, so the highest is not the count.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "psyexport: yampolsky: 1 из 4\n");
  std::vector<std::string> reports;
  for (const auto& entry : fs::directory_iterator("out/reports")) {
    reports.push_back(entry.path().filename().string());
  }
  ASSERT_EQ(reports.size(), 1U);
  // The report is named by table and record number, and Ёлкин's record is 2: the number stays that
  // of the record in the database, not its place among the kept rows.
  EXPECT_TRUE(reports[0].starts_with("yampolsky-2")) << reports[0];
  // Only the kept blank's answers, the one corrected after the others were stored.
  const std::vector<std::string> items = Lines("out/yampolsky_items.csv");
  // An empty table would let the loop below pass without checking a line.
  ASSERT_FALSE(items.empty());
  for (const std::string& line : items) {
    EXPECT_TRUE(line.starts_with("a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d,")) << line;
  }
}

// A plain TEST, since parsing the arguments needs no folder. Refused are an unknown test, an empty
// name after a comma, a day that does not exist (2026 is no leap year), a month of one digit, a
// range that ends before it starts, a blank name, and options that do not go together, such as a
// name filter with "--to".
TEST(SubsetOptions, ValuesThatAreNoFilterAreRefused) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--test", "zor"},
                                             {"--test", "vt3,"},
                                             {"--from", "2026-02-29"},
                                             {"--until", "2026-1-01"},
                                             {"--from", "2026-12-14", "--until", "2026-12-13"},
                                             {"--name", " "},
                                             {"--name", "Ким", "--to", "dbname=x"},
                                             {"--numeric-answers", "--to", "dbname=x"},
                                             {"--long-scores", "--summary"}}) {
    EXPECT_TRUE(std::holds_alternative<psyexport::UsageError>(Parse(args)))
        << args[0] << " " << args.back();
  }
}

TEST_F(SubsetTest, NumericAnswersAreOneZeroOrEmpty) {
  EXPECT_EQ(psyexport::RunExport(Parsed({"--numeric-answers", "--format", "csv", "--out", "out"})),
            0);
  const std::string stored = export_fixture::Answers(zor::kLearyStatements, 3);
  std::string expected;
  for (char a : stored) {
    // A plus gives ",1", a minus ",0" and any other character a bare comma, so "+-" and a space
    // would make ",1,0,".
    expected += a == '+' ? ",1" : a == '-' ? ",0" : ",";
  }
  // The stored answers above are those of the third Leary blank, so its line is taken, at index 2.
  const std::string third = Lines("out/leary.csv").at(2);
  // The answers are the last columns of the table, so the end of the line is enough. `expected`
  // begins with a comma, which ties the first answer to the start of its cell.
  EXPECT_TRUE(third.ends_with(expected)) << third;
  // vt3 keeps its answers in its items table; Lüscher's are colours and stay so.
  EXPECT_EQ(Lines("out/vt3_items.csv"),
            (std::vector<std::string>{"8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2,1,1,5000,0,0",
                                      "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2,2,0,3500,0,1"}));
  EXPECT_EQ(Lines("out/luscher_items.csv").at(2),
            "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1,3,2,650,1,0");
  const std::string codebook = ReadFile("out/leary.codebook.csv");
  // The codebook has to explain the digits, and the empty cell too, or a reader could not tell no
  // answer from a refusal.
  EXPECT_NE(codebook.find("q128,Ответ на утверждение 128,пусто — без ответа; 1 — да; 0 — нет"),
            std::string::npos);
}

}  // namespace
