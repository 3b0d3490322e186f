// The codebook an analyst cites: the question texts as the answers' labels, the scores' keys,
// rules and norms, and the codes of every coded column, over the fixture's folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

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
