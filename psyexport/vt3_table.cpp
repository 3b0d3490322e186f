// The vt3 table: every result of Vt3.dbf with its fields under their own names (the file
// keeps the surname in NAME and the first name in FAM) and the levels of the three scores, as
// the indicator line under the map gives them; then the identity and times of the result from
// Vt3_blanks.dbf, the day of the test and the age in that year.
#include <cstdio>
#include <optional>
#include <string>

#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "core/records/vt3_run.h"
#include "core/reports/vt3_report.h"
#include "core/scoring/vt3_scoring.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "psyexport/blank_columns.h"
#include "psyexport/export_tables.h"
#include "psyexport/record_checks.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

constexpr int kLevels = 5;

// The codes 1 to 5 carry the words vt3 itself uses. TextOf has trimmed the padding, so the first
// and last bytes are the brackets: a word "(abc)" of 5 bytes keeps 3 from position 1. A word
// without brackets would lose its own ends, and in UTF-8 perhaps half a letter.
Column Level(std::string name, std::string label) {
  std::vector<ValueLabel> words;
  for (int level = 1; level <= kLevels; ++level) {
    std::string word = TextOf(vt3::LevelWord(level));
    words.push_back({std::to_string(level), word.substr(1, word.size() - 2)});  // no brackets
  }
  return {std::move(name), std::move(label), Kind::kInteger, 0, words, {}};
}

Column Score(std::string name, std::string label) {
  return {std::move(name), std::move(label), Kind::kInteger, 0, {}, "число ответов по ключу"};
}

// The order here is a contract with two functions: FillRow fills the thirteen columns of the list,
// and FillBlank fills what AddBlankColumns adds, then the test date and the age. A column added or
// moved here needs the same change there, or values land under the wrong heading.
Table Columns() {
  Table table{"vt3", {}};
  table.columns = {RecordColumn("Vt3.dbf"),
                   TextColumn("surname", "Фамилия", 16),
                   TextColumn("name", "Имя", 16),
                   TextColumn("patronymic", "Отчество", 16),
                   TextColumn("workplace", "Место работы", 16),
                   {"born", "Год рождения", Kind::kInteger, 0, {}, {}},
                   SexColumn(),
                   Score("e", "Е, экстраверсия"),
                   Score("n", "Н, нейротизм"),
                   Score("l", "Д, шкала лжи"),
                   Level("e_level", "Е, уровень"),
                   Level("n_level", "Н, уровень"),
                   Level("l_level", "Д, уровень (искренность)")};
  AddBlankColumns(table, vt3::kResultsFileName);
  const std::string companion = core::CompanionBlanksPath(vt3::kResultsFileName);
  table.columns.push_back({"test_date",
                           "Дата тестирования",
                           Kind::kDate,
                           0,
                           {},
                           "день начала теста; пусто — у результата нет строки в " + companion});
  table.columns.push_back(
      {"age",
       "Возраст в год тестирования, лет",
       Kind::kInteger,
       0,
       {},
       "год тестирования минус год рождения (дня рождения vt3 не знает: исполнившееся в том "
       "году); пусто — нет даты тестирования"});
  return table;
}

// An empty string means the file is accepted; any other text is the reason for refusing it.
// CheckRecord answers the same way.
std::string CheckFile(zor::DbfTable& table) {
  return vt3::IsResultTable(table) ? std::string() : "поля не те, что записывает vt3";
}

std::string CheckRecord(const char* record) {
  vt3::TestRun run;
  // The decoder gives 0 for a good record, otherwise the number of the bad field counted from 1,
  // so 3 names kResultFields[2]. The functions below decode again without looking at this result
  // and rely on the check having passed.
  int field = vt3::DecodeResultRecord({record, vt3::kResultRecordLength}, run);
  if (field == 0) {
    return {};
  }
  return "поле " + std::string(vt3::kResultFields[field - 1].name) + " не то, что пишет vt3";
}

// The row holds views into `texts`, not copies, so slots 0 to 3 must keep their strings until the
// row has been used.
void FillRow(const char* record, std::uint32_t rec, RowTexts& texts, Row& row) {
  vt3::TestRun run;
  vt3::DecodeResultRecord({record, vt3::kResultRecordLength}, run);
  const vt3::RespondentData& r = run.respondent;
  PutText(texts[0], r.surname);
  PutText(texts[1], r.firstName);
  PutText(texts[2], r.patronymic);
  PutText(texts[3], r.workplace);
  row.Number(static_cast<std::int32_t>(rec));
  for (std::size_t i = 0; i < 4; ++i) {
    row.Text(texts[i]);
  }
  // The year is kept as a count from 1900: 85 is written as 1985.
  row.Number(r.birthYear + 1900);
  // String literals last for the whole run, so these views need no slot in `texts`.
  row.Text(r.respondentSex == vt3::kMale ? "М" : "Ж");
  const vt3::EysenckScores& s = run.scores;
  row.Number(s.extraversion);
  row.Number(s.neuroticism);
  row.Number(s.lie);
  // The level depends on the sex as well as the score, so equal scores of a man and a woman may
  // get different codes.
  row.Number(vt3::LevelOf(vt3::Scale::kExtraversion, s.extraversion, r.respondentSex));
  row.Number(vt3::LevelOf(vt3::Scale::kNeuroticism, s.neuroticism, r.respondentSex));
  row.Number(vt3::LevelOf(vt3::Scale::kLie, s.lie, r.respondentSex));
}

// The years reached in the year of the test: vt3 keeps the year of birth only.
void FillBlank(const char* record, std::string_view companion, RowTexts& texts, Row& row) {
  // Adds the companion's cells first, as AddBlankColumns puts its columns before the date and age.
  // The two slots it is given must differ from the four FillRow used, whose texts the row still
  // points to.
  const std::optional<std::int32_t> day =
      AddBlankCells(row, companion, texts[kStartedText], texts[kFinishedText]);
  vt3::TestRun run;
  vt3::DecodeResultRecord({record, vt3::kResultRecordLength}, run);
  // A day 20240315 divided by 10000 gives 2024, and a stored birth year of 85 makes the age 2024 -
  // 1985 = 39. Without a day the age is -1, and a birth year later than the test also comes out
  // negative; both leave the cell missing.
  const std::int32_t age = day ? *day / 10000 - (run.respondent.birthYear + 1900) : -1;
  if (day) {
    row.Number(*day);
  } else {
    // A missing value still takes up a cell; leaving it out would shift the age into the date's
    // column and make the row too short for Fits.
    row.Missing();
  }
  if (age >= 0) {
    row.Number(age);
  } else {
    row.Missing();
  }
}

std::string ReportName(const char* record) {
  vt3::TestRun run;
  vt3::DecodeResultRecord({record, vt3::kResultRecordLength}, run);
  const vt3::RespondentData& r = run.respondent;
  // The parts are joined while still in CP866 and converted once. The trimming removes the blank
  // left at the end when there is no patronymic.
  return TextOf(r.surname + " " + r.firstName + " " + r.patronymic);
}

// Dated as vt3 dates it: when it is written.
void WriteReport(const char* record, ReportBanks&, bool, zor::ReportStream& out) {
  vt3::TestRun run;
  vt3::DecodeResultRecord({record, vt3::kResultRecordLength}, run);
  vt3::WriteVt3Report(out, run, pc::Now());
}

// The day is the companion row's: the table keeps none.
PdfFacts PdfFactsOf(const char* record) {
  vt3::TestRun run;
  vt3::DecodeResultRecord({record, vt3::kResultRecordLength}, run);
  const vt3::EysenckScores& s = run.scores;
  // The lie score goes with its level because the level needs the sex, which is not among the
  // chart's values.
  const pdf::Vt3Chart chart{s.extraversion, s.neuroticism, s.lie,
                            vt3::LevelOf(vt3::Scale::kLie, s.lie, run.respondent.respondentSex)};
  return {"Тест Айзенка", {}, chart};
}

}  // namespace

// The caller decides what the absence of the database means. FillBlank is passed as well, since
// part of each row comes from the companion file.
TestExport Vt3Export(const std::string& database, Absence absence) {
  return {Columns(), database,   vt3::kResultLayout, {},      CheckFile, CheckRecord,
          FillRow,   ReportName, WriteReport,        absence, FillBlank, PdfFactsOf};
}

}  // namespace psyexport
