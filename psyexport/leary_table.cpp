// The Leary table: the sectors, octants and indices of each blank as the results window and
// the report show them, then the 128 answers.
#include <cstdio>
#include <string>

#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/reports/leary_report.h"
#include "core/scoring/leary_scoring.h"
#include "core/scoring/leary_tables.h"
#include "platform/base/cp866.h"
#include "psyexport/blank_columns.h"
#include "psyexport/export_tables.h"
#include "psyexport/record_checks.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

namespace r = zor::leary_record;

// Offsets within a record. They are constexpr because FillZorBlank takes them as a template
// argument, besides their use in CheckPersonal.
constexpr PersonalFields kPersonal = {r::kBirthDate, r::kFillDate, r::kSex};

// "sec%02d" with 1 gives "sec01". The buffer holds 15 characters and the terminating zero;
// snprintf would cut a longer name silently, and two columns could then share one.
std::string Numbered(const char* format, int n) {
  char name[16];
  std::snprintf(name, sizeof name, format, n);
  return name;
}

Column Number(std::string name, std::string label, std::string codes = {}) {
  return {std::move(name), std::move(label), Kind::kInteger, 0, {}, std::move(codes)};
}

// The order here is a contract with FillRow, which adds its cells by position and without names: a
// column moved, added or dropped here needs the same change there. FillRow itself puts nothing
// between the adaptive form and the answers, where AddZorBlankColumns is called.
Table Columns() {
  Table table{"leary", {}};
  std::vector<ValueLabel> kinds = {{"0", TextOf(zor::RatingKindText('0'))},
                                   {"1", TextOf(zor::RatingKindText('1'))}};
  table.columns = {RecordColumn("lyrtest.dbf"),
                   {"kind", "Вид оценки", Kind::kInteger, 0, kinds, {}},
                   TextColumn("rater", "Фамилия И.О. кто", 40),
                   TextColumn("rated", "Фамилия И.О. о ком", 40),
                   DateColumn("birth", "День рождения"),
                   DateColumn("filled", "Дата анкетирования"),
                   SexColumn()};
  for (int s = 0; s < zor::kLearySectors; ++s) {
    table.columns.push_back(
        Number(Numbered("sec%02d", s + 1), "Сектор " + TextOf(zor::SectorLabel(s))));
  }
  // Collected while the octant columns are made and used again as the value labels of t_octant.
  // The codes count from 1, so OctantLabel(0) goes with "oct1" and code "1".
  std::vector<ValueLabel> octants;
  octants.reserve(zor::kLearyOctants);
  for (int k = 0; k < zor::kLearyOctants; ++k) {
    std::string label = TextOf(zor::OctantLabel(k));
    table.columns.push_back(Number(Numbered("oct%d", k + 1), "Октант " + label));
    octants.push_back({std::to_string(k + 1), label});
  }
  // Codes from 1 here too, to agree with the adaptiveLevel + 1 that FillRow stores.
  std::vector<ValueLabel> forms;
  forms.reserve(zor::kLearyAdaptiveForms);
  for (int a = 0; a < zor::kLearyAdaptiveForms; ++a) {
    forms.push_back({std::to_string(a + 1), TextOf(zor::AdaptiveFormLabel(a))});
  }
  table.columns.push_back(Number("dom", "DOM, доминирование, числен."));
  table.columns.push_back(Number("lov", "LOV, дружелюбие, числен."));
  table.columns.push_back(Number("ain", "AIN, средняя интенсивность"));
  table.columns.push_back(Number("nic", "NIC, число принятых утверждений"));
  table.columns.push_back(Number("dom_norm", "DOM, нормир."));
  table.columns.push_back(Number("lov_norm", "LOV, нормир."));
  table.columns.push_back(
      {"t_octant", "Помеченный октант с точкой T", Kind::kInteger, 0, octants, {}});
  table.columns.push_back({"adaptive", "Адаптивная форма", Kind::kInteger, 0, forms, {}});
  AddZorBlankColumns(table, "lyrtest.dbf");
  AddAnswerColumns(table, zor::kLearyStatements, "утверждение");
  return table;
}

// Returns the first fault found as text, or an empty string when there is none. The rating kind
// comes first, then the personal fields, and the answers are looked at only when those gave no
// fault.
std::string CheckRecord(const char* record) {
  char kind = record[r::kRatingKind];
  if (kind != '0' && kind != '1') {
    return "вид оценки не «0» и не «1»";
  }
  std::string why = CheckPersonal(record, kPersonal);
  return why.empty() ? CheckAnswers(record, r::kAnswers, zor::kLearyStatements, "утверждение")
                     : why;
}

// One row in the column order of Columns, with the scores computed afresh from the record. The two
// names go through `texts` before the row is given them.
void FillRow(const char* record, std::uint32_t rec, RowTexts& texts, Row& row) {
  const zor::LearyScores s = zor::ScoreLearyRecord(record);
  PutText(texts[0], {record + r::kRaterName, zor::kNameWidth});
  PutText(texts[1], {record + r::kRatedName, zor::kNameWidth});
  row.Number(static_cast<std::int32_t>(rec));
  // The digit as a number: '1' becomes 1, matching the codes of the "kind" column.
  row.Number(s.ratingKind - '0');
  row.Text(texts[0]);
  row.Text(texts[1]);
  AddDate(row, record + r::kBirthDate);
  AddDate(row, record + r::kFillDate);
  AddSex(row, s.sex);
  for (std::int16_t count : s.sectorCounts) {
    row.Number(count);
  }
  for (std::int16_t sum : s.octantSums) {
    row.Number(sum);
  }
  // In the order dom, lov, ain, nic, dom_norm, lov_norm. All six have one type, so the compiler
  // would not notice two of them swapped.
  for (std::int16_t index :
       {s.dominance, s.love, s.meanIntensity, s.agreedCount, s.normDominance, s.normLove}) {
    row.Number(index);
  }
  // The scores count octants and forms from 0, the value labels from 1: a pointOctant of 2 is
  // stored as 3, the code given to OctantLabel(2).
  row.Number(s.pointOctant + 1);
  row.Number(s.adaptiveLevel + 1);
  AddAnswers(row, record + r::kAnswers, zor::kLearyStatements);
}

// The report is about the one who is rated.
std::string ReportName(const char* record) {
  return TextOf({record + r::kRatedName, zor::kNameWidth});
}

// Scores the record itself, so it does not depend on FillRow having run. Without an open comment
// bank `lines` stays empty and the report is still written from the scores.
void WriteReport(const char* record, ReportBanks& banks, bool expert, zor::ReportStream& out) {
  const zor::LearyScores scores = zor::ScoreLearyRecord(record);
  zor::CommentLines lines;
  if (banks[0].file) {
    zor::AddLearyComments(scores.pointOctant, banks[0], expert, lines);
  }
  zor::WriteLearyReport(out, scores, lines, expert);
}

// The chart takes the normalised dominance and love, not the raw ones, and pointOctant as scored,
// from 0, unlike the t_octant cell.
PdfFacts PdfFactsOf(const char* record) {
  const zor::LearyScores s = zor::ScoreLearyRecord(record);
  return {"Тест Лири", PdfDay(record + r::kFillDate),
          pdf::LearyChart{s.normDominance, s.normLove, s.pointOctant}};
}

}  // namespace

// The fields are given by position, so their order must follow that of TestExport. The text folder
// and the bank's name are joined as they are, with no separator put between them. Only the first
// bank has a path, and it is the only one WriteReport uses.
TestExport LearyExport(const std::string& database, const std::string& textFolder) {
  return TestExport{Columns(),
                    database,
                    zor::BlankDatabaseOf(zor::TestKind::kLeary).layout,
                    {textFolder + std::string(zor::kLearyBank), {}},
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
