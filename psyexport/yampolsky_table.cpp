// The Yampolsky table: the 25 scales of each blank, raw, percent and Z, as the results window
// and the report show them, then the 257 answers.
#include <algorithm>
#include <string>

#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/reports/yampolsky_report.h"
#include "core/scoring/yampolsky_scoring.h"
#include "core/scoring/yampolsky_tables.h"
#include "platform/base/cp866.h"
#include "psyexport/blank_columns.h"
#include "psyexport/export_tables.h"
#include "psyexport/record_checks.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

namespace r = zor::yampolsky_record;

// Both CheckRecord and FillZorBlank take the birth date, fill date and sex offsets from here, so
// they look at the same fields. It has to stay constexpr, since it is also a template argument
// below.
constexpr PersonalFields kPersonal = {r::kBirthDate, r::kFillDate, r::kSex};

// The scale's code of its label with "_" for the dot: "1.10Семейные" gives "1_10".
std::string ScaleName(std::string_view label) {
  std::string name;
  for (char c : label) {
    if (c == '.') {
      name.push_back('_');
    } else if (c >= '0' && c <= '9') {
      name.push_back(c);
    } else {
      // The first character that is neither a digit nor a dot ends the code. The rest of the label
      // is left to the column's title.
      break;
    }
  }
  // The prefix keeps a column name from starting with a digit: "1.10Семейные" ends as "s1_10", and
  // Columns makes "s1_10_raw", "s1_10_pct" and "s1_10_z" of it.
  return "s" + name;
}

// A scale without items of its own has no raw score, though its percent and Z are still written.
// Columns and FillRow both ask here, so the note on a column and its empty cells agree.
bool IsComposite(std::size_t scale) {
  return zor::kYampolskyScaleTable[scale].key.items == 0;
}

Table Columns() {
  Table table{"yampolsky", {}};
  // Cells carry no column names, so these five columns and the three of each scale must keep the
  // order in which FillRow writes them.
  table.columns = {RecordColumn("tyatest.dbf"), TextColumn("name", "Фамилия Имя Отчество", 40),
                   DateColumn("birth", "День рождения"), DateColumn("filled", "Дата анкетирования"),
                   SexColumn()};
  for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
    std::string_view label = zor::kYampolskyScaleTable[s].label;
    std::string name = ScaleName(label);
    std::string text = TextOf(label);
    table.columns.push_back({name + "_raw",
                             text + " — баллы",
                             Kind::kInteger,
                             0,
                             {},
                             IsComposite(s) ? "пусто: у составной шкалы баллов нет" : ""});
    table.columns.push_back({name + "_pct", text + " — %", Kind::kInteger, 0, {}, {}});
    // The scores are whole numbers of tenths: 12 stands for a Z of 1.2.
    table.columns.push_back({name + "_z", text + " — Z", Kind::kTenths, 0, {}, "с одним знаком"});
  }
  AddZorBlankColumns(table, "tyatest.dbf");
  AddAnswerColumns(table, zor::kYampolskyQuestions, "вопрос");
  return table;
}

std::string CheckRecord(const char* record) {
  std::string why = CheckPersonal(record, kPersonal);
  // An empty text means no fault. The answers are looked at only when the personal fields pass, so
  // the first fault found is the one told.
  return why.empty() ? CheckAnswers(record, r::kAnswers, zor::kYampolskyQuestions, "вопрос") : why;
}

void FillRow(const char* record, std::uint32_t rec, RowTexts& texts, Row& row) {
  zor::YampolskyBlank blank;
  zor::RecordToBlank(record, blank);
  const zor::YampolskyResult result = zor::ComputeYampolskyScores(blank);
  PutText(texts[0], {record + r::kFullName, zor::kNameWidth});
  row.Number(static_cast<std::int32_t>(rec));
  row.Text(texts[0]);
  AddDate(row, record + r::kBirthDate);
  AddDate(row, record + r::kFillDate);
  AddSex(row, blank.sex);
  for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
    if (IsComposite(s)) {
      // The gap is written as a cell of its own. Skipping it would move the percent, the Z and all
      // later values one column to the left.
      row.Missing();
    } else {
      row.Number(result.rawScores[s]);
    }
    row.Number(result.percents[s]);
    row.Number(result.zScores[s]);
  }
  AddAnswers(row, record + r::kAnswers, zor::kYampolskyQuestions);
}

std::string ReportName(const char* record) {
  return TextOf({record + r::kFullName, zor::kNameWidth});
}

void WriteReport(const char* record, ReportBanks& banks, bool expert, zor::ReportStream& out) {
  zor::YampolskyBlank blank;
  zor::RecordToBlank(record, blank);
  const zor::YampolskyResult result = zor::ComputeYampolskyResult(blank);
  zor::CommentLines lines;
  // The comments draw on both banks, so if either file is not open the report is written with no
  // comment lines.
  if (banks[0].file && banks[1].file) {
    zor::AddYampolskyComments(result, banks[0], banks[1], expert, lines);
  }
  zor::WriteYampolskyReport(out, blank, result, lines, expert);
}

PdfFacts PdfFactsOf(const char* record) {
  zor::YampolskyBlank blank;
  zor::RecordToBlank(record, blank);
  const zor::YampolskyResult result = zor::ComputeYampolskyScores(blank);
  pdf::YampolskyChart chart;
  // std::copy does not check the target's size: the chart must have room for every scale's Z.
  std::copy(std::begin(result.zScores), std::end(result.zScores), chart.zTenths.begin());
  return {"Тест Ямпольского", PdfDay(record + r::kFillDate), chart};
}

}  // namespace

TestExport YampolskyExport(const std::string& database, const std::string& textFolder) {
  return TestExport{Columns(),
                    database,
                    zor::BlankDatabaseOf(zor::TestKind::kYampolsky).layout,
                    {textFolder + std::string(zor::kYampolskyHighBank),
                     textFolder + std::string(zor::kYampolskyLowBank)},
                    nullptr,
                    CheckRecord,
                    FillRow,
                    ReportName,
                    WriteReport,
                    Absence::kFault,
                    FillZorBlank<kPersonal>,
                    PdfFactsOf};
}

}  // namespace psyexport
