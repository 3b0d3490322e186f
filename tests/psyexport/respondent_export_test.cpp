// The register in the export: its respondents, the respondent of each blank stored in a
// sitting, and the wide table of each respondent's latest scores.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "core/sittings/kmt_results.h"
#include "csv_rows.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "psyexport/pseudonyms.h"
#include "register_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"

namespace {

using csv_rows::ReadCsv;
using csv_rows::Table;

// Works on relative paths throughout: folder_ is built with the fixture object, before SetUp runs,
// so the register written to "." and the "out" folder of an export belong to one test and end with
// it.
class RespondentExportTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-register-"};
  // The register's people in its order: 0 Петрова, 1 Орлова, 2 Ёлкин. BlankOf::who and the rows of
  // the wide table are checked against these places.
  std::vector<core::Respondent> people_;

  void SetUp() override {
    headless::Install(headless::Script());
    zor::SetDefaultSettings();
    people_ = register_fixture::WriteRegisterFolder(".");
  }

  // Runs one export into "out" and hands back its status, with what it wrote to stderr in `told`,
  // so that a failed assertion can print it. The capture is ended before returning, since gtest
  // holds one stderr capture at a time and the next call starts another.
  static int Export(std::string& told, const std::string& key = {}) {
    psyexport::ExportOptions options;
    options.out = "out";
    options.sav = false;
    options.key = key;
    testing::internal::CaptureStderr();
    const int status = psyexport::RunExport(options);
    told = testing::internal::GetCapturedStderr();
    return status;
  }

  // Takes eight digits, year first: "20261213" gives "2026-12-13". A text under six characters
  // makes substr throw.
  std::string Iso(const std::string& day) const {
    return day.substr(0, 4) + "-" + day.substr(4, 2) + "-" + day.substr(6, 2);
  }
};

// A table's row of the blank.
const std::map<std::string, std::string>& RowOf(const Table& table, const std::string& blank) {
  // Gives the first match as a reference into the table, so the table must outlive it. A missing
  // column throws from at(), a missing blank throws below, and gtest reports either as a failure
  // of the test.
  for (const auto& row : table) {
    if (row.at("blank_id") == blank) return row;
  }
  throw std::runtime_error("no row of " + blank);
}

TEST_F(RespondentExportTest, RespondentsHoldTheRegisterInItsOrder) {
  std::string told;
  ASSERT_EQ(Export(told), 0) << told;
  // One date serves the three rows expected below, so the fixture must add its people on the same
  // day.
  const std::string added = Iso(people_[0].added);
  // The whole file is compared, which fixes the order of columns and rows, the CRLF line ends and
  // the quoting: a note holding a comma and quotes is wrapped in quotes with its own doubled, and
  // a missing patronymic leaves nothing between its commas.
  EXPECT_EQ(testsupport::ReadFile("out/respondents.csv"),
            "respondent_id,surname,name,patronymic,birth,sex,group,note,added\r\n" + people_[0].id +
                ",Петрова,Анна,Ивановна,1991-03-05,Ж,7Б,\"левша, \"\"Аня\"\"\"," + added + "\r\n" +
                people_[1].id + ",Орлова,Мария,,1988-01-01,Ж,,," + added + "\r\n" + people_[2].id +
                ",Ёлкин,Юрий,Олегович,2000-01-01,М,7Б,," + added + "\r\n");
  EXPECT_TRUE(std::filesystem::exists("out/respondents.codebook.csv"));
}

// Which respondent (by place in the register) each blank of the tables belongs to; -1 for a
// blank stored outside any sitting.
struct BlankOf {
  // The CSV's name in "out" without its extension, also the key in the map of tables.
  const char* table;
  const char* blank;
  // An index into people_, so a change in the fixture's order changes what these numbers mean.
  int who;
};
constexpr BlankOf kBlanks[] = {
    {"yampolsky", "3f2c8a1e-5b7d-4c9a-8e21-6d4f0b9a7c13", 0},
    {"yampolsky", "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d", 0},
    {"yampolsky", "0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0", -1},
    {"leary", "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9", 0},
    {"leary", "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0", 0},
    {"luscher", "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1", 1},
    {"vt3", "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2", 0},
    {"vt3", "9d0e1f2a-3b4c-4d5e-a6f7-a8b9c0d1e2f3", -1},
};

// The tables of the tests, checked to name the respondent of each blank of kBlanks.
std::map<std::string, Table> ExpectBlanksOfTheirRespondents(
    const std::vector<core::Respondent>& people) {
  std::map<std::string, Table> tables;
  for (const char* name : {"yampolsky", "leary", "luscher", "vt3"}) {
    tables[name] = ReadCsv(std::string("out/") + name + ".csv");
    // Counted over the whole table, so that a row naming a respondent is caught even when kBlanks
    // does not list its blank.
    std::size_t named = 0;
    for (const auto& row : tables[name]) {
      named += row.at("respondent_id").empty() ? 0 : 1;
      // A row without an identity is no sitting's.
      if (row.at("blank_id").empty()) {
        EXPECT_EQ(row.at("respondent_id"), "") << name;
      }
    }
    std::size_t expected = 0;
    // Adds 1 for each blank of this table that has a respondent: yampolsky has three entries, one
    // of them -1, so 2 are expected. The std::string makes == compare the text and not two
    // pointers.
    for (const BlankOf& b : kBlanks) expected += b.table == std::string(name) && b.who >= 0;
    EXPECT_EQ(named, expected) << name;
  }
  for (const BlankOf& b : kBlanks) {
    SCOPED_TRACE(std::string(b.table) + " " + b.blank);
    // RowOf throws when the export lost the blank, so an absent row cannot pass as one without a
    // respondent.
    const auto& row = RowOf(tables[b.table], b.blank);
    EXPECT_EQ(row.at("respondent_id"), b.who < 0 ? "" : people[b.who].id);
    // The register's group is converted before comparing, since the CSV holds UTF-8.
    EXPECT_EQ(row.at("group"), b.who < 0 ? "" : pc::ToUtf8(people[b.who].group));
  }
  return tables;
}

TEST_F(RespondentExportTest, EachBlankOfASittingNamesItsRespondentAndGroup) {
  std::string told;
  ASSERT_EQ(Export(told), 0) << told;
  ExpectBlanksOfTheirRespondents(people_);
  // The two columns come after the blank's own and before the answers.
  const auto header = csv_rows::ReadLines("out/yampolsky.csv")[0];
  const auto at = std::find(header.begin(), header.end(), "respondent_id");
  // Stops here when the column is missing, before its neighbours are read through the iterator.
  ASSERT_NE(at, header.end());
  EXPECT_EQ(*(at - 1), "age");
  EXPECT_EQ(*(at + 1), "group");
  EXPECT_EQ(*(at + 2), "q001");
}

TEST_F(RespondentExportTest, ABlankWrittenTwiceCountsAtItsFirstRow) {
  // A sitting stopped and started again wrote the first Yampolsky blank's row once more, in the
  // middle of the table, naming another respondent.
  const core::SittingRows read =
      core::ReadSittingRows(core::kSittingsFileName, core::SittingsOf::kAll, {}, nullptr);
  ASSERT_EQ(read.rows.size(), 8u);
  // A copy to change, since `read` is const and the row has to go into the middle.
  std::vector<core::SittingRow> rows = read.rows;
  core::SittingRow again = rows[0];
  again.respondent = people_[1].id;
  // Later than the last row by time but fourth by place, so taking the newest row of a blank, or
  // the last one met, would give the blank to Орлова.
  again.stored = rows.back().stored + 60;
  rows.insert(rows.begin() + 3, again);
  // Rows are appended one by one, so the old table has to go first; otherwise the nine rows would
  // follow the eight already there.
  std::filesystem::remove(core::kSittingsFileName);
  for (const core::SittingRow& row : rows) {
    ASSERT_EQ(core::AppendSittingRow(core::kSittingsFileName, row, nullptr).result,
              zor::TableAppend::kStored);
  }
  std::string told;
  ASSERT_EQ(Export(told), 0) << told;
  // The repeated row must not bring a message about sittings.
  EXPECT_EQ(told.find("сеансов"), std::string::npos) << told;
  // The same respondents are expected as without the repeat: the blank is still Петрова's.
  ExpectBlanksOfTheirRespondents(people_);
  const Table wide = ReadCsv("out/respondents_wide.csv");
  ASSERT_EQ(wide.size(), 2u);
  EXPECT_EQ(wide[1].at("respondent_id"), people_[1].id);
  // The repeat named Орлова and is newer than her own sitting, so had it counted, its blank would
  // stand here in place of the one she had before.
  EXPECT_EQ(wide[1].at("yampolsky_blank_id"), register_fixture::kGoneBlank);
}

// The wide table's columns of a test: its blank, when it was stored, and its main scores as the
// test's own table names them.
std::vector<std::string> PartColumns(const std::string& prefix,
                                     const std::vector<std::string>& scores) {
  // For "vt3" with e, n, l this gives vt3_blank_id, vt3_stored, vt3_e, vt3_n, vt3_l.
  std::vector<std::string> names = {prefix + "_blank_id", prefix + "_stored"};
  for (const std::string& s : scores) {
    std::string name = prefix + "_";
    // The append yields `name` itself, which push_back then copies.
    names.push_back(name += s);
  }
  return names;
}

TEST_F(RespondentExportTest, WideTableHasTheLatestScoresOfEachTestOfEachRespondent) {
  std::string told;
  ASSERT_EQ(Export(told), 0) << told;
  // The z-score columns are taken from the test's own header in its order, so the wide table has
  // to follow that order too; the count below keeps an empty or shortened list from passing.
  std::vector<std::string> zs;
  const auto lines = csv_rows::ReadLines("out/yampolsky.csv");
  for (const std::string& c : lines[0]) {
    if (c.ends_with("_z")) zs.push_back(c);
  }
  ASSERT_EQ(zs.size(), 25U);
  const std::vector<std::string> leary = {"dom", "lov", "t_octant"};
  const std::vector<std::string> luscher = {"code", "text1", "text2", "text3", "text4", "text5"};
  const std::vector<std::string> vt3 = {"e", "n", "l"};
  std::vector<std::string> header = {"respondent_id", "surname", "name", "patronymic",
                                     "birth",         "sex",     "group"};
  // One part for each test, with the Leary scores twice, under two prefixes. Together with the
  // seven columns of the person this makes 7 + 27 + 5 + 5 + 8 + 5 + 3 = 60.
  for (const auto& part : {PartColumns("yampolsky", zs), PartColumns("leary", leary),
                           PartColumns("leary_ideal", leary), PartColumns("luscher", luscher),
                           PartColumns("vt3", vt3), PartColumns("kmt", {"score"})}) {
    header.insert(header.end(), part.begin(), part.end());
  }
  EXPECT_EQ(csv_rows::ReadLines("out/respondents_wide.csv")[0], header);

  const Table wide = ReadCsv("out/respondents_wide.csv");
  // A respondent without sittings has no row, so the places here are not always those of people_.
  // The size is asserted before the rows are taken by index.
  ASSERT_EQ(wide.size(), 2U);  // Ёлкин sat nothing
  const auto& petrova = wide[0];
  const auto& orlova = wide[1];
  EXPECT_EQ(petrova.at("respondent_id"), people_[0].id);
  EXPECT_EQ(orlova.at("respondent_id"), people_[1].id);
  EXPECT_EQ(petrova.at("group"), "7Б");
  EXPECT_EQ(petrova.at("birth"), "1991-03-05");

  // Each score is the one its test's table has for the blank that counts.
  struct Counts {
    // The row and the score names are held by reference, so both must be variables that outlive
    // the array.
    const std::map<std::string, std::string>& wide;
    const char* prefix;
    const char* table;
    const char* blank;
    const std::vector<std::string>& scores;
  };
  // Петрова has two Yampolsky blanks in kBlanks and the second one counts, being the latest. Her
  // two Leary blanks both count, because each falls under a prefix of its own.
  const Counts counts[] = {
      {petrova, "yampolsky", "yampolsky", "a0b1c2d3-e4f5-4a6b-9c7d-8e9f0a1b2c3d", zs},
      {petrova, "leary", "leary", "5e6f7a8b-9c0d-4e1f-a2b3-c4d5e6f7a8b9", leary},
      {petrova, "leary_ideal", "leary", "6a7b8c9d-0e1f-4a2b-b3c4-d5e6f7a8b9c0", leary},
      {petrova, "vt3", "vt3", "8c9d0e1f-2a3b-4c4d-95e6-f7a8b9c0d1e2", vt3},
      {orlova, "luscher", "luscher", "7b8c9d0e-1f2a-4b3c-84d5-e6f7a8b9c0d1", luscher},
  };
  for (const Counts& c : counts) {
    SCOPED_TRACE(c.prefix);
    const Table table = ReadCsv(std::string("out/") + c.table + ".csv");
    const auto& row = RowOf(table, c.blank);
    EXPECT_EQ(c.wide.at(std::string(c.prefix) + "_blank_id"), c.blank);
    for (const std::string& s : c.scores) {
      // Without this, a score empty in both tables would compare equal and pass.
      EXPECT_FALSE(row.at(s).empty()) << s;
      EXPECT_EQ(c.wide.at(std::string(c.prefix) + "_" + s), row.at(s)) << s;
    }
  }
  EXPECT_EQ(petrova.at("yampolsky_stored"), "2026-12-13T09:31:15");
  EXPECT_EQ(petrova.at("kmt_blank_id"), register_fixture::kKmtBlank);
  // The KMT score is worked out again from the fixture's answers, as this test has no separate KMT
  // table to compare with.
  EXPECT_EQ(petrova.at("kmt_score"), std::to_string(kmt::ScoreOf(register_fixture::KmtAnswers())));
  // Tests not taken, and a blank the sittings name that its database no longer holds.
  EXPECT_EQ(petrova.at("luscher_blank_id"), "");
  EXPECT_EQ(petrova.at("luscher_code"), "");
  // The sitting still gives the blank's id when the blank itself is gone; its scores, which come
  // from the blank, stay empty.
  EXPECT_EQ(orlova.at("yampolsky_blank_id"), register_fixture::kGoneBlank);
  for (const std::string& z : zs) EXPECT_EQ(orlova.at("yampolsky_" + z), "") << z;
  // at() throws on an absent column, so this also shows that tests not taken keep their columns.
  for (const char* column : {"leary_blank_id", "leary_dom", "vt3_e", "kmt_score"}) {
    EXPECT_EQ(orlova.at(column), "") << column;
  }
}

TEST_F(RespondentExportTest, AFolderWithoutARegisterHasNoRegisterTables) {
  std::filesystem::remove(core::kRegisterFileName);
  std::filesystem::remove(core::kSittingsFileName);
  std::string told;
  ASSERT_EQ(Export(told), 0) << told;
  EXPECT_FALSE(std::filesystem::exists("out/respondents.csv"));
  EXPECT_FALSE(std::filesystem::exists("out/respondents_wide.csv"));
  for (const auto& row : ReadCsv("out/leary.csv")) {
    // The two columns stay in the test's table without a register: at() would throw if they were
    // dropped.
    EXPECT_EQ(row.at("respondent_id"), "");
    EXPECT_EQ(row.at("group"), "");
  }
}

// Pseudonymised, the register's own tables are not written, and a blank's respondent is keyed
// as its identity is.
TEST_F(RespondentExportTest, PseudonymisedTheRegisterStaysAndRespondentsAreKeyed) {
  std::string told;
  ASSERT_EQ(Export(told), 0) << told;
  const Table plain = ReadCsv("out/yampolsky.csv");
  // Cleared so that the checks for absent files see what the keyed run wrote and not what the
  // plain one left.
  std::filesystem::remove_all("out");
  const std::string key(40, 'k');
  ASSERT_EQ(Export(told, key), 0) << told;
  EXPECT_FALSE(std::filesystem::exists("out/respondents.csv"));
  EXPECT_FALSE(std::filesystem::exists("out/respondents_wide.csv"));
  const Table masked = ReadCsv("out/yampolsky.csv");
  // Rows are paired by place below, so the keyed run must keep their number and order.
  ASSERT_EQ(masked.size(), plain.size());
  int keyed = 0;
  for (std::size_t r = 0; r < plain.size(); ++r) {
    // Stays empty for a blank without a respondent, so a pseudonym made from an empty id would
    // fail.
    std::string want;
    if (!plain[r].at("respondent_id").empty()) {
      psyexport::PutPseudonym(want, key, plain[r].at("respondent_id"));
      ++keyed;
    }
    EXPECT_EQ(masked[r].at("respondent_id"), want) << r;
  }
  // Shows that the loop compared real pseudonyms and not just empty cells.
  EXPECT_GT(keyed, 0);
}

}  // namespace
