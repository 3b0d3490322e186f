// The Lüscher table: the card order of each blank, its code string and the texts its pairs
// choose, as the results window and the report have them, and the place of each colour.
#include <algorithm>
#include <array>
#include <string>
#include <string_view>

#include "core/records/blank_database.h"
#include "core/records/blank_records.h"
#include "core/reports/luscher_report.h"
#include "core/scoring/luscher_scoring.h"
#include "platform/base/cp866.h"
#include "psyexport/blank_columns.h"
#include "psyexport/export_tables.h"
#include "psyexport/record_checks.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

namespace r = zor::luscher_record;

// Constant at compile time because it is also the template argument of FillZorBlank in
// LuscherExport; CheckRecord uses the same offsets.
constexpr PersonalFields kPersonal = {r::kBirthDate, r::kFillDate, r::kSex};

// The positions of each pair in the card order and its signs in the code string.
constexpr std::array<std::string_view, zor::kLuscherPairs> kPairs = {
    "1 и 2 (+ +)", "3 и 4 (x x)", "5 и 6 (= =)", "7 и 8 (- -)", "1 и 8 (+ -)"};

// The order here is the contract with FillRow, which puts cells by position: a column added,
// dropped or moved must be matched there. The shared blank columns come last, after the cells
// FillRow puts.
Table Columns() {
  Table table{"luscher", {}};
  table.columns = {RecordColumn("lustest.dbf"),
                   TextColumn("name", "Фамилия Имя Отчество", 40),
                   DateColumn("birth", "День рождения"),
                   DateColumn("filled", "Дата анкетирования"),
                   SexColumn(),
                   {"cards",
                    "Порядок выбора карточек",
                    Kind::kText,
                    static_cast<int>(2 * zor::kLuscherCards - 1),
                    {},
                    "цвета 0–7 в порядке выбора через пробел, первый выбор первым: текст, а "
                    "не число, чтобы остался ведущий 0"},
                   {"code", "Строка кода выбора", Kind::kText, 26, {}, {}}};
  // Gives text1 to text5, one for each entry of kPairs, in the order in which FillRow puts the
  // text numbers.
  for (std::size_t i = 0; i < kPairs.size(); ++i) {
    table.columns.push_back({"text" + std::to_string(i + 1),
                             "Текст пары позиций " + std::string(kPairs[i]),
                             Kind::kInteger,
                             0,
                             {},
                             "номер текста в luscomm.mbt, 0–279"});
  }
  for (std::size_t colour = 0; colour < zor::kLuscherCards; ++colour) {
    table.columns.push_back({"pos_c" + std::to_string(colour),
                             "Место цвета " + std::to_string(colour) + " в порядке выбора",
                             Kind::kInteger,
                             0,
                             {},
                             "1–8, 1 — выбран первым"});
  }
  AddZorBlankColumns(table, "lustest.dbf");
  return table;
}

// Gives the reason a record cannot be exported, or an empty string for a good one. Eight digits in
// range with no repeat make a full permutation of the colours, and FillRow builds on that.
std::string CheckRecord(const char* record) {
  std::string why = CheckPersonal(record, kPersonal);
  if (!why.empty()) {
    return why;
  }
  std::array<bool, zor::kLuscherCards> seen{};
  for (std::size_t i = 0; i < zor::kLuscherCards; ++i) {
    // A character below '0', such as a blank (32 - 48 = -16), comes out negative and is refused by
    // the range test before it can index seen.
    int colour = record[r::kCardOrder + i] - '0';
    if (colour < 0 || colour >= static_cast<int>(zor::kLuscherCards) ||
        seen[static_cast<std::size_t>(colour)]) {
      return "порядок карточек не из восьми разных цифр 0–7";
    }
    seen[static_cast<std::size_t>(colour)] = true;
  }
  return {};
}

// Needs a card order that CheckRecord accepts, since its digits index an array here unchecked. The
// three texts are the caller's buffers, overwritten for each record: name, card order and code
// string.
void FillRow(const char* record, std::uint32_t rec, RowTexts& texts, Row& row) {
  zor::LuscherBlank blank;
  zor::RecordToBlank(record, blank);
  PutText(texts[0], {record + r::kFullName, zor::kNameWidth});
  // Digits apart, so that no reader takes the order for a number and drops its leading 0.
  texts[1].clear();
  for (char colour : std::string_view(blank.cardOrder, zor::kLuscherCards)) {
    // No space before the first digit, so eight digits and seven spaces fill the 15 characters of
    // the column's width.
    texts[1] += texts[1].empty() ? "" : " ";
    texts[1] += colour;
  }
  PutText(texts[2], zor::FormatChoiceCode(blank));
  row.Number(static_cast<std::int32_t>(rec));
  row.Text(texts[0]);
  AddDate(row, record + r::kBirthDate);
  AddDate(row, record + r::kFillDate);
  AddSex(row, blank.sex);
  row.Text(texts[1]);
  row.Text(texts[2]);
  for (int text : zor::LuscherTextNumbers(blank)) {
    row.Number(text);
  }
  // Turns the order inside out, from "colour at a place" to "place of a colour". For the order
  // 35170246 colour 3 gets place 1 and colour 5 place 2, and the cells for colours 0 to 7 are 5 3
  // 6 1 7 2 8 4. As the order is a permutation, no place stays 0.
  std::array<std::int32_t, zor::kLuscherCards> place{};
  for (std::size_t i = 0; i < zor::kLuscherCards; ++i) {
    place[static_cast<std::size_t>(blank.cardOrder[i] - '0')] = static_cast<std::int32_t>(i + 1);
  }
  for (std::int32_t p : place) {
    row.Number(p);
  }
}

std::string ReportName(const char* record) {
  return TextOf({record + r::kFullName, zor::kNameWidth});
}

// Without an open text bank the report is still written, with an empty list of comments.
void WriteReport(const char* record, ReportBanks& banks, bool expert, zor::ReportStream& out) {
  zor::LuscherBlank blank;
  zor::RecordToBlank(record, blank);
  zor::CommentLines lines;
  if (banks[0].file) {
    zor::AddLuscherComments(blank, banks[0], expert, lines);
  }
  zor::WriteLuscherReport(out, blank, lines, expert);
}

PdfFacts PdfFactsOf(const char* record) {
  zor::LuscherBlank blank;
  zor::RecordToBlank(record, blank);
  pdf::LuscherChart chart;
  // The digits are copied as the blank has them, in order of choice, without turning the
  // characters into numbers.
  std::copy(std::begin(blank.cardOrder), std::end(blank.cardOrder), chart.order.begin());
  return {"Тест Люшера", PdfDay(record + r::kFillDate), chart};
}

}  // namespace

// Ties the functions above to the database and the text bank. The members are initialised by
// position, so the order must follow TestExport. The bank's name is joined to textFolder with no
// separator put between them.
TestExport LuscherExport(const std::string& database, const std::string& textFolder) {
  return TestExport{Columns(),
                    database,
                    zor::BlankDatabaseOf(zor::TestKind::kLuscher).layout,
                    {textFolder + std::string(zor::kLuscherBank), {}},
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
