// The codebook an analyst cites: the question texts as the answers' labels, the scores' keys,
// rules and norms, and the codes of every coded column, over the fixture's folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "banked_folder.h"
#include "csv_rows.h"
#include "psyexport/export_run.h"
#include "question_banks.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

class CodebookTest : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-codebook-"};

  void SetUp() override { export_fixture::WriteFolderWithBanks(); }

  static int Export() {
    psyexport::ExportOptions options;
    options.sav = false;
    options.out = "out";
    return psyexport::RunExport(options);
  }

  // The codebook's rows of a table by their variable.
  static std::map<std::string, std::map<std::string, std::string>> Book(const std::string& table) {
    std::map<std::string, std::map<std::string, std::string>> rows;
    for (const auto& row : csv_rows::ReadCsv("out/" + table + ".codebook.csv")) {
      rows[row.at("variable")] = row;
    }
    return rows;
  }
};

TEST_F(CodebookTest, TheAnswersAreLabelledByTheirQuestionsCutWhereTheSavFileEnds) {
  ASSERT_EQ(Export(), 0);
  auto yampolsky = Book("yampolsky");
  EXPECT_EQ(yampolsky["q001"]["label"], "Первый вопрос: он короткий.");
  const std::string& l = export_fixture::kLongLine;
  EXPECT_EQ(yampolsky["q002"]["label"], "12 " + l + " " + l + " жжж…");
  EXPECT_NE(yampolsky["q002"]["codes"].find("сокращён до 255 байт"), std::string::npos);
  EXPECT_EQ(yampolsky["q001"]["codes"], "+ да; - нет; пусто — без ответа");
  // A question the bank has no text for keeps its number.
  EXPECT_EQ(yampolsky["q003"]["label"], "Ответ на вопрос 3");
  auto leary = Book("leary");
  EXPECT_EQ(leary["q001"]["label"], "Первое утверждение");
  EXPECT_EQ(leary["q002"]["label"], "Ответ на утверждение 2");
}

TEST_F(CodebookTest, AMissingQuestionBankLeavesTheNumberedLabelsAndIsToldOnce) {
  fs::remove("tyaques.mbt");
  testing::internal::CaptureStderr();
  EXPECT_EQ(Export(), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  const std::string line = "нет банка вопросов ./tyaques.mbt";
  EXPECT_NE(told.find(line), std::string::npos) << told;
  EXPECT_EQ(told.find(line), told.rfind(line)) << told;
  EXPECT_EQ(Book("yampolsky")["q001"]["label"], "Ответ на вопрос 1");
  EXPECT_EQ(Book("leary")["q001"]["label"], "Первое утверждение");
}

}  // namespace

namespace {

using Rows = csv_rows::Table;

std::vector<std::string> Split(const std::string& text) {
  std::vector<std::string> parts;
  std::stringstream in(text);
  for (std::string part; std::getline(in, part, ',');) {
    parts.push_back(part);
  }
  return parts;
}

// The value of a row's column as a number, the CSV's tenths included.
double Number(const std::map<std::string, std::string>& row, const std::string& column) {
  return std::stod(row.at(column));
}

// Some rows of the scores' files, as the keys and norms of the tests have them.
struct NoteCase {
  std::string table, variable, field, value;
};

const NoteCase kNoteCases[] = {
    {"yampolsky", "s1_1_raw", "items",
     "q001+,q031+,q061+,q091+,q092+,q121+,q122+,q151+,q152+,q181+,q182+,q211-,q212+,q241-,q242+"},
    {"yampolsky", "s1_1_pct", "rule", "raw × 67 / 10, дробная часть отбрасывается"},
    {"yampolsky", "s1_7_pct", "rule", "raw × 5"},
    {"yampolsky", "s1_10_pct", "rule", "raw × 10"},
    {"yampolsky", "s3_2_pct", "rule", "(s2_5_pct − s2_4_pct) / 2, дробная часть отбрасывается"},
    {"yampolsky", "s3_3_z", "rule",
     "(s3_3_pct + 33) / 15, до десятых, дробная часть отбрасывается"},
    {"yampolsky", "s2_1_raw", "items", ""},
    {"leary", "sec16", "items", "q016+,q032+,q048+,q064+,q080+,q096+,q112+,q128+"},
    {"leary", "oct8", "rule", "sec15 + sec16"},
    {"vt3", "l", "items", "6+,12-,18-,24+,30-,36+,42-,48-,54-"},
    {"vt3", "e_level", "norm",
     "баллы уровней: М: 1 — 0–10, 2 — 11–12, 3 — 13, 4 — 14–16, 5 — 17–57; Ж: 1 — 0–8, 2 — "
     "9–11, 3 — 12, 4 — 13–14, 5 — 15–57"},
};

TEST_F(CodebookTest, TheScoresFilesGiveTheKeysRulesAndNormsOfTheTests) {
  ASSERT_EQ(Export(), 0);
  for (const NoteCase& c : kNoteCases) {
    std::map<std::string, std::string> found;
    for (const auto& row : csv_rows::ReadCsv("out/" + c.table + ".scores.csv")) {
      if (row.at("variable") == c.variable) {
        found = row;
      }
    }
    EXPECT_EQ(found[c.field], c.value) << c.table << " " << c.variable;
  }
  EXPECT_FALSE(fs::exists("out/luscher.scores.csv"));
}

// What the scores files say reproduces every exported Yampolsky raw score and Z: the items
// counted in the row's answers, the percentage turned into Z by the norm given.
TEST_F(CodebookTest, TheYampolskyKeysAndNormsReproduceTheExportedScores) {
  ASSERT_EQ(Export(), 0);
  const Rows rows = csv_rows::ReadCsv("out/yampolsky.csv");
  int checked = 0;
  for (const auto& note : csv_rows::ReadCsv("out/yampolsky.scores.csv")) {
    const std::string& variable = note.at("variable");
    for (const auto& row : rows) {
      if (variable.ends_with("_raw") && !note.at("items").empty()) {
        int raw = 0;
        for (const std::string& item : Split(note.at("items"))) {
          raw += row.at(item.substr(0, 4)) == item.substr(4);
        }
        EXPECT_EQ(raw, Number(row, variable)) << variable;
        ++checked;
      } else if (variable.ends_with("_z")) {
        const std::string pct = variable.substr(0, variable.size() - 2) + "_pct";
        const int tenths = static_cast<int>((Number(row, pct) - Number(note, "norm_mean")) * 10 /
                                            Number(note, "norm_sd"));
        EXPECT_DOUBLE_EQ(tenths / 10.0, Number(row, variable)) << variable;
        ++checked;
      }
    }
  }
  EXPECT_EQ(checked, static_cast<int>(rows.size()) * (18 + 25));
}

// Each Leary blank's normalised DOM and LOV is the norm table's value in the column its sex
// and kind of rating name.
TEST_F(CodebookTest, TheLearyNormTableGivesTheNormalisedScores) {
  ASSERT_EQ(Export(), 0);
  std::map<int, std::map<std::string, std::string>> norms;
  for (const auto& row : csv_rows::ReadCsv("out/leary.norms.csv")) {
    norms[std::stoi(row.at("raw"))] = row;
  }
  const Rows rows = csv_rows::ReadCsv("out/leary.csv");
  ASSERT_FALSE(rows.empty());
  for (const auto& row : rows) {
    const int column = (row.at("sex") == "Ж" ? 4 : 0) + std::stoi(row.at("kind"));
    for (const auto& [raw, normed, offset] :
         {std::tuple{"dom", "dom_norm", 0}, std::tuple{"lov", "lov_norm", 2}}) {
      const int value =
          std::clamp(std::stoi(row.at(raw)), norms.begin()->first, norms.rbegin()->first);
      EXPECT_EQ(norms[value].at("n" + std::to_string(column + offset)), row.at(normed)) << raw;
    }
  }
  const std::string lov = csv_rows::ReadCsv("out/leary.scores.csv").back().at("norm");
  EXPECT_NE(lov.find("М, вид 0 — n2; М, вид 1 — n3; Ж, вид 0 — n6; Ж, вид 1 — n7"),
            std::string::npos)
      << lov;
}

// Every code a table's coded column holds is in its codes file, and the file names no
// column the table lacks.
TEST_F(CodebookTest, TheCodesFilesHoldEveryCodeOfTheTables) {
  ASSERT_EQ(Export(), 0);
  for (const char* table : {"yampolsky", "leary", "luscher", "vt3", "leary_items", "luscher_items",
                            "vt3_items", "yampolsky_items"}) {
    const std::string name = table;
    std::map<std::string, std::map<std::string, std::string>> codes;
    for (const auto& row : csv_rows::ReadCsv("out/" + name + ".codes.csv")) {
      codes[row.at("variable")][row.at("code")] = row.at("label");
    }
    const Rows rows = csv_rows::ReadCsv("out/" + name + ".csv");
    ASSERT_FALSE(rows.empty()) << name;
    for (const auto& [variable, labels] : codes) {
      EXPECT_TRUE(rows[0].contains(variable)) << name << " " << variable;
      for (const auto& row : rows) {
        const std::string& value = row.contains(variable) ? row.at(variable) : "";
        EXPECT_TRUE(value.empty() || labels.contains(value)) << name << " " << variable << value;
      }
    }
    EXPECT_EQ(codes["sex"].size(), name.ends_with("_items") ? 0U : 2U) << name;
  }
}

}  // namespace
