// The subsets by the register's groups and respondents: the blanks of their sittings, the
// register's own tables, the reports and the summary, against the fixture's sittings.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "csv_rows.h"
#include "parse_args.h"
#include "platform/headless/headless.h"
#include "psyexport/command_line.h"
#include "psyexport/export_run.h"
#include "psyexport/folder_tests.h"
#include "psyexport/summary_run.h"
#include "psyexport/summary_sheets.h"
#include "register_fixture.h"
#include "tests/support/temp_folder.h"
#include "yampolsky_fixture.h"
#include "zor/settings/settings.h"

namespace {

namespace fs = std::filesystem;

using parse_args::Parse;

class PeopleFilterTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-people-"};
  // The register's respondents in the order WriteRegisterFolder returns them; the cases rely on
  // Петрова being at 0 and Орлова at 1.
  std::vector<core::Respondent> people_;

  void SetUp() override {
    headless::Install(headless::Script());
    // The settings are a global of the process, so they are put back before each test whatever ran
    // earlier.
    zor::SetDefaultSettings();
    people_ = register_fixture::WriteRegisterFolder(".");
  }

  // "@0" and "@1" in an argument stand for the identifiers of the register's first two.
  std::vector<std::string> WithIds(std::vector<std::string> args) const {
    // Replaces the sign and the one digit after it, so "@0,@1" becomes two identifiers with the
    // comma kept. The search starts again from the front each time, which ends only because an
    // identifier holds no '@' itself. A number beyond the register makes at() throw.
    for (std::string& a : args) {
      std::size_t at = a.find('@');
      while (at != std::string::npos) {
        a.replace(at, 2, people_.at(static_cast<std::size_t>(a[at + 1] - '0')).id);
        at = a.find('@');
      }
    }
    return args;
  }

  psyexport::ExportOptions Options(const std::vector<std::string>& args) const {
    auto parsed = Parse(WithIds(args));
    const auto* options = std::get_if<psyexport::ExportOptions>(&parsed);
    // ASSERT and FAIL cannot be used in a function that returns a value, so a refused command line
    // is recorded as a failure and default options go back to the caller, which runs on.
    if (options == nullptr) {
      ADD_FAILURE() << "not an export: " << std::get<psyexport::UsageError>(parsed).text;
      return {};
    }
    return *options;
  }
};

std::set<std::string> ColumnOf(const std::string& path, const std::string& column) {
  std::set<std::string> values;
  // A set drops the order and the repeats of the rows. A table with a header and no rows gives an
  // empty set, while a row without the column makes at() throw.
  for (const auto& row : csv_rows::ReadCsv(path)) values.insert(row.at(column));
  return values;
}

// The blanks of the sittings (respondent_export_test.cpp): Петрова (7Б) yampolsky 3f2c… and
// a0b1…, leary 5e6f… and 6a7b…, vt3 8c9d…; Орлова (no group) luscher 7b8c…; Ёлкин (7Б) sat
// nothing. The blanks outside a sitting belong to no group and no respondent.
struct PeopleCase {
  std::vector<std::string> args;
  // A table missing here must have no file at all, as it was not asked for; one with an empty set
  // must have a file without rows.
  std::map<std::string, std::set<std::string>> blanks;
  std::set<std::string> respondents;  // the surnames of respondents.csv
  std::set<std::string> wide;         // of respondents_wide.csv
};

// The first case also shows that a group is matched without regard to case or outer blanks. Ёлкин
// belongs to 7Б and so stays in respondents.csv, but the wide table takes only people with a kept
// blank. Several groups add up, while a group and a respondent together narrow: Орлова is not in
// 7Б, so nothing is left. In the last case "ЕЛ" finds Ёлкин, as Е stands for Ё too.
const PeopleCase kPeopleCases[] = {
    {{"--group", " 7б "},
     {{"yampolsky",
       {"3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13", "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d"}},
      {"leary", {"5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9", "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0"}},
      {"luscher", {}},
      {"vt3", {"8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2"}}},
     {"Петрова", "Ёлкин"},
     {"Петрова"}},
    {{"--respondent", "@1"},
     {{"yampolsky", {}},
      {"leary", {}},
      {"luscher", {"7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1"}},
      {"vt3", {}}},
     {"Орлова"},
     {"Орлова"}},
    {{"--respondent", "@0,@1", "--test", "luscher,vt3"},
     {{"luscher", {"7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1"}},
      {"vt3", {"8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2"}}},
     {"Петрова", "Орлова"},
     {"Петрова", "Орлова"}},
    // Both asked: a respondent of one of the groups.
    {{"--group", "7Б", "--respondent", "@1"},
     {{"yampolsky", {}}, {"leary", {}}, {"luscher", {}}, {"vt3", {}}},
     {},
     {}},
    {{"--group", "нет такой", "--group", "7Б", "--respondent", "@0", "--test", "vt3"},
     {{"vt3", {"8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2"}}},
     {"Петрова"},
     {"Петрова"}},
    // A surname prefix chooses the register's entries as it chooses the blanks.
    {{"--name", "ЕЛ", "--test", "vt3"}, {{"vt3", {}}}, {"Ёлкин"}, {}},
};

TEST_F(PeopleFilterTest, GroupsAndRespondentsKeepTheirSittingsBlanksAndRegisterRows) {
  for (const PeopleCase& c : kPeopleCases) {
    // The loop variable is a reference into the array, so the difference of addresses is the
    // case's index. A folder for each case keeps the check for absent files from meeting those of
    // an earlier one.
    const std::string out = "out" + std::to_string(&c - kPeopleCases);
    SCOPED_TRACE(out);
    std::vector<std::string> args = c.args;
    args.insert(args.end(), {"--format", "csv", "--no-items", "--out", out});
    // The export tells its counts on stderr; they are caught to keep the test's output clear and
    // are checked in the next test.
    testing::internal::CaptureStderr();
    EXPECT_EQ(psyexport::RunExport(Options(args)), 0);
    testing::internal::GetCapturedStderr();
    for (const char* table : {"yampolsky", "leary", "luscher", "vt3"}) {
      const std::string csv = out + "/" + table + ".csv";
      const auto expected = c.blanks.find(table);
      if (expected == c.blanks.end()) {
        EXPECT_FALSE(fs::exists(csv)) << csv;
      } else {
        EXPECT_EQ(ColumnOf(csv, "blank_id"), expected->second) << csv;
      }
    }
    EXPECT_EQ(ColumnOf(out + "/respondents.csv", "surname"), c.respondents);
    EXPECT_EQ(ColumnOf(out + "/respondents_wide.csv", "surname"), c.wide);
  }
}

TEST_F(PeopleFilterTest, ReportsFollowTheGroupAndEveryTableTellsWhatItKept) {
  // The other tests here ask for no reports, so the comment banks are written in this one alone.
  yampolsky_fixture::WriteCommentBanks();
  testing::internal::CaptureStderr();
  EXPECT_EQ(psyexport::RunExport(Options({"--group", "7Б", "--test", "yampolsky", "--reports",
                                          "--format", "sav", "--out", "out"})),
            0);
  // The second number is the table unfiltered. The group keeps Петрова's two of four blanks, and
  // Петрова and Ёлкин of three respondents. The wide table starts from two, as Ёлкин sat nothing,
  // and keeps Петрова.
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "psyexport: yampolsky: 2 из 4\n"
            "psyexport: respondents: 2 из 3\n"
            "psyexport: respondents_wide: 1 из 2\n");
  std::size_t reports = 0;
  for (const auto& entry : fs::directory_iterator("out/reports")) {
    EXPECT_TRUE(entry.path().filename().string().starts_with("yampolsky-")) << entry.path();
    ++reports;
  }
  // One report for each of the two blanks kept, so the filter reaches the reports as well as the
  // table.
  EXPECT_EQ(reports, 2U);
  EXPECT_TRUE(fs::exists("out/yampolsky.sav"));
}

TEST_F(PeopleFilterTest, TheSummaryTakesTheFiltersAndAnUnknownRespondentWritesNothing) {
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--summary", "--name", "Ким"},
                                             {"--summary", "--respondent", "a,b", "--test", "kmt"},
                                             {"--group", "7Б", "--from", "2026-01-01"}}) {
    EXPECT_TRUE(std::holds_alternative<psyexport::ExportOptions>(Parse(args))) << args[1];
  }
  // Refused while parsing: an empty identifier between commas, a blank inside one, a group of
  // blanks alone, and a group or respondent together with --to and a database.
  for (const std::vector<std::string>& args :
       std::vector<std::vector<std::string>>{{"--respondent", "a,,b"},
                                             {"--respondent", "a b"},
                                             {"--group", " "},
                                             {"--group", "7Б", "--to", "dbname=x"},
                                             {"--respondent", "x", "--to", "dbname=x"}}) {
    EXPECT_TRUE(std::holds_alternative<psyexport::UsageError>(Parse(args))) << args[1];
  }
  // An identifier the register lacks is well formed and parses; it is refused when the summary
  // runs, before the folder is made.
  psyexport::ExportOptions options = Options({"--summary", "--respondent", "no-such-id"});
  options.out = "o";
  testing::internal::CaptureStderr();
  EXPECT_EQ(psyexport::RunSummary(options), 1);
  testing::internal::GetCapturedStderr();
  EXPECT_FALSE(fs::exists("o/summary"));
}

// Of everyone in the folder only the people whose blanks the filter keeps, and of each test
// only the tests asked for.
TEST_F(PeopleFilterTest, TheSummaryKeepsTheBlanksOfTheFilter) {
  std::vector<psyexport::TestExport> tests = psyexport::FolderTests(".", "");
  // Built before the tests are thinned out below, since erase_if changes the same vector.
  const psyexport::Summary all = psyexport::BuildSummary(tests, psyexport::Members{});
  const psyexport::ExportOptions options = Options({"--summary", "--name", "пет", "--test", "vt3"});
  // The choice of tests is applied here by the caller; the filter given to BuildSummary then
  // chooses among the blanks of the tests that remain.
  std::erase_if(tests, [&](const psyexport::TestExport& t) {
    return !psyexport::KeepsTable(options.filter, t.table.name);
  });
  const psyexport::Summary some = psyexport::BuildSummary(tests, {}, options.filter);
  ASSERT_FALSE(all.sheets.empty());
  ASSERT_FALSE(some.sheets.empty());
  // Shows that the folder has more than one person, so the single row below is the filter's doing.
  EXPECT_GT(all.sheets.front().rows.size(), 1U);
  // The first sheet is the overview, a row for each person. The prefix "пет" finds Петрова
  // whatever the case, and the assertion guards the access to rows[0] after it.
  ASSERT_EQ(some.sheets.front().rows.size(), 1U);
  EXPECT_TRUE(some.sheets.front().rows[0][0].text.starts_with("Петрова"))
      << some.sheets.front().rows[0][0].text;
  EXPECT_EQ(some.sheets.size(), 2U);  // the overview and vt3's own
}

}  // namespace
