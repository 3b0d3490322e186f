/*
 * Turns each record of the self-test's database into a row of the summary, a report and the facts
 * for its PDF, through functions handed over together in one TestExport. CheckRecord decodes a
 * record and tells whether it holds good; the others decode the same bytes again and ignore the
 * verdict, so they count on a record that CheckRecord has passed. The score and its band are
 * worked out from the stored answers each time.
 */
#include "psyexport/summary_kmt.h"

#include <string>
#include <vector>

#include "core/reports/kmt_report.h"
#include "core/sittings/kmt_results.h"
#include "psyexport/pdf_facts.h"
#include "psyexport/record_checks.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

// The text of a band as the self-test shows it in its box, as one line.
std::string BandText(const kmt::ResultBand& band) {
  std::string text;
  for (std::string_view line : band.box.inner) {
    const std::string words = TextOf(line);
    // A line that is blank once trimmed adds neither words nor a second space.
    if (!words.empty()) text += (text.empty() ? "" : " ") + words;
  }
  return text;
}

Table Columns() {
  std::vector<ValueLabel> bands;
  for (std::size_t b = 0; b < kmt::kResultBands.size(); ++b) {
    bands.push_back({std::to_string(b + 1), BandText(kmt::kResultBands[b])});
  }
  return {"kmt",
          {TextColumn("name", "Фамилия Имя Отчество", 40),
           DateColumn("birth", "День рождения"),
           DateColumn("filled", "Дата теста"),
           {"score", "Баллы коммуникабельности", Kind::kInteger, 0, {}, "0–32"},
           {"band", "Полоса баллов", Kind::kInteger, 0, bands, {}}}};
}

std::string CheckRecord(const char* record) {
  kmt::StoredResult result;
  return kmt::DecodeResultRecord({record, kmt::kResultLayout.recordLength}, result) ==
                 kmt::RecordFault::kNone
             ? std::string()
             : "поле не то, что пишет сеанс тестирования";
}

// A blank date becomes a missing cell, since std::stoi throws on an empty string.
void AddDay(Row& row, const std::string& day) {
  if (day.empty()) {
    row.Missing();
  } else {
    row.Number(std::stoi(day));
  }
}

// The cells must follow the order of Columns(). The row keeps only a view of texts[0], so that
// string has to stay unchanged while the row is in use.
void FillRow(const char* record, std::uint32_t, RowTexts& texts, Row& row) {
  kmt::StoredResult result;
  kmt::DecodeResultRecord({record, kmt::kResultLayout.recordLength}, result);
  PutText(texts[0], result.fullName);
  row.Text(texts[0]);
  AddDay(row, result.birthDate);
  AddDay(row, result.fillDate);
  const kmt::CommScore score = kmt::ScoreOf(result.answers);
  row.Number(score);
  const kmt::ResultBand* band = &kmt::BandOf(score);
  // The distance from the start of kResultBands is the band's index, so BandOf has to return a
  // reference into that very array. The third band has index 2 and code 3, matching the b + 1 of
  // Columns().
  row.Number(static_cast<std::int32_t>(band - kmt::kResultBands.data()) + 1);
}

// The 1 is the deletion mark that begins a DBF record; the first two fields follow it.
constexpr std::size_t kFillDateAt = 1 + kmt::kResultFields[0].length + kmt::kResultFields[1].length;

kmt::StoredResult ResultOf(const char* record) {
  kmt::StoredResult result;
  kmt::DecodeResultRecord({record, kmt::kResultLayout.recordLength}, result);
  return result;
}

std::string ReportName(const char* record) {
  return TextOf(ResultOf(record).fullName);
}

void WriteReport(const char* record, ReportBanks&, bool, zor::ReportStream& out) {
  const kmt::StoredResult result = ResultOf(record);
  kmt::WriteKmtReport(
      out, {result.fullName, result.birthDate, result.fillDate, kmt::ScoreOf(result.answers)});
}

PdfFacts PdfFactsOf(const char* record) {
  const kmt::StoredResult result = ResultOf(record);
  return {"Тест на коммуникабельность", PdfDay(record + kFillDateAt),
          pdf::KmtChart{kmt::ScoreOf(result.answers)}};
}

}  // namespace

TestExport KmtSummaryExport(const std::string& database) {
  return {Columns(),  database,    kmt::kResultLayout, {},      nullptr,   CheckRecord, FillRow,
          ReportName, WriteReport, Absence::kNote,     nullptr, PdfFactsOf};
}

}  // namespace psyexport
