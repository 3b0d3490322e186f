// The sheets of the summary from the export tables' rows: the figures of each test are the
// cells the CSV of its table holds, so that both tell the same numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/records/companion_read.h"
#include "core/records/companions.h"
#include "core/text/fields.h"
#include "core/text/letter_case.h"
#include "platform/base/cp866.h"
#include "psyexport/messages.h"
#include "psyexport/summary_figures.h"
#include "psyexport/summary_sheets.h"

namespace psyexport {

namespace {

// The most records asked of one read; ReadTest sizes its buffer by it.
constexpr std::uint32_t kRecordsPerRead = 512;

struct Person {
  std::string name;   // UTF-8, as the blank has it
  std::string birth;  // YYYYMMDD or YYYY
  std::string sortKey;
};

// One test's part: its figures' headings, and each person's latest blank.
struct TestPart {
  const SummaryTest* spec = nullptr;
  std::vector<std::string> headings;
  std::vector<std::string> pdfHeadings;
  std::vector<std::size_t> zColumns;  // of the figures' cells, the Z of each scale in order
  // Keyed by the person's index in Gather::people; holds the day of the blank as YYYYMMDD, 0 if
  // unknown, and its cells. The first cell is the day, the rest stand in the order of `headings`.
  std::unordered_map<std::size_t, std::pair<std::int32_t, std::vector<SummaryCell>>> latest;
};

// What is shared by the reading of all tests. People are referred to by their index in `people`,
// which stays valid as the vector grows, so entries must not be removed or reordered; MakeSheets
// sorts a list of indices instead.
struct Gather {
  const Members& members;
  const RowFilter& blanks;
  Summary& summary;
  std::vector<Person> people;
  std::unordered_map<std::string, std::size_t> byKey;      // name and birth date
  std::unordered_map<std::string, std::size_t> byYearKey;  // name and year of birth
};

// Takes the date as a YYYYMMDD number: 19900517 gives "1990-05-17".
std::string DateText(std::int32_t date) {
  char text[16];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
  return text;
}

// Turns a table cell into a summary cell by the kind of its column: 15 in tenths becomes the
// number 1.5. A missing cell, a zero date and an empty text all become the default cell, and texts
// are copied so that the result outlives the row, which is reused.
SummaryCell CellOf(const Column& column, const Cell& cell) {
  if (cell.missing) return {};
  switch (column.kind) {
    case Kind::kInteger:
      return {CellType::kNumber, static_cast<double>(cell.number), {}};
    case Kind::kTenths:
      return {CellType::kNumber, cell.number / 10.0, {}};
    case Kind::kDate:
      return cell.number == 0 ? SummaryCell{}
                              : SummaryCell{CellType::kText, 0, DateText(cell.number)};
    case Kind::kText:
    case Kind::kDateTime:
    case Kind::kAnswer:
    case Kind::kAnswerCode:
      break;
  }
  return cell.text.empty() ? SummaryCell{}
                           : SummaryCell{CellType::kText, 0, std::string(cell.text)};
}

SummaryCell TextCell(std::string text) {
  return {CellType::kText, 0, std::move(text)};
}

// Gives the number of columns when the name is not found. The callers here index with the result
// directly, so the names in a SummaryTest must be columns of its table.
std::size_t IndexOf(const Table& table, std::string_view name) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == name) return i;
  }
  return table.columns.size();
}

std::vector<Figure> FiguresOf(const SummaryTest& spec, const Table& table) {
  std::vector<Figure> figures(spec.figures.begin(), spec.figures.end());
  // Such a test takes a figure for each column ending in "_z", in table order, after those it
  // lists itself.
  if (spec.allZ) {
    for (const Column& column : table.columns) {
      if (column.name.ends_with("_z"))
        figures.push_back({column.name, Word::kZ, {}, "уровень", {}, {}});
    }
  }
  return figures;
}

// The word of a figure's level; empty where the row has no figure to tell it from.
std::string WordOf(const Figure& figure, const Table& table, const Row& row) {
  auto number = [&](std::string_view name) -> std::optional<std::int32_t> {
    const Cell& cell = row.cells[IndexOf(table, name)];
    return cell.missing ? std::nullopt : std::optional(cell.number);
  };
  switch (figure.word) {
    case Word::kZ:
      if (auto z = number(figure.column)) return ZWord(*z);
      break;
    case Word::kLabel:
      if (auto code = number(figure.level)) {
        for (const ValueLabel& v : table.columns[IndexOf(table, figure.level)].values) {
          // Value labels keep their codes as text, so the number is compared in its decimal form.
          // A code without a label falls through to the empty word.
          if (v.code == std::to_string(*code)) return v.label;
        }
      }
      break;
    case Word::kTemperament:
      if (auto e = number("e"), n = number("n"); e && n) return TemperamentWord(*e, *n);
      break;
    case Word::kNone:
      break;
  }
  return {};
}

// Joins the texts of the columns listed in nameColumns, separated there by single blanks. Empty
// parts are skipped, so a person without a patronymic gets no trailing blank.
std::string JoinedName(const SummaryTest& spec, const Table& table, const Row& row) {
  std::string name;
  std::string_view columns = spec.nameColumns;
  while (!columns.empty()) {
    const std::size_t blank = std::min(columns.find(' '), columns.size());
    const std::string_view part = row.cells[IndexOf(table, columns.substr(0, blank))].text;
    if (!part.empty()) name += (name.empty() ? "" : " ") + std::string(part);
    columns.remove_prefix(std::min(blank + 1, columns.size()));
  }
  return name;
}

// The person the row is about, made when first met; nothing for one outside the members.
std::optional<std::size_t> PersonOf(Gather& g, const SummaryTest& spec, const Table& table,
                                    const Row& row) {
  const Cell& born = row.cells[IndexOf(table, spec.birth)];
  std::string birth;
  // A birth that is missing or 0 leaves the date empty, and the key then ends in "|".
  if (!born.missing && born.number != 0) birth = std::to_string(born.number);
  const std::string name = JoinedName(spec, table, row);
  const std::string key = PersonKey(name, birth);
  const std::vector<std::string>& allowed = spec.yearOnly ? g.members.yearKeys : g.members.keys;
  // The binary search needs the lists of member keys sorted, and made by PersonKey so that they
  // match byte for byte.
  if (!g.members.everyone && !std::binary_search(allowed.begin(), allowed.end(), key)) {
    return std::nullopt;
  }
  auto& index = spec.yearOnly ? g.byYearKey : g.byKey;
  if (auto found = index.find(key); found != index.end()) return found->second;
  const std::size_t at = g.people.size();
  g.people.push_back({name, birth, key});
  index.emplace(key, at);
  if (!spec.yearOnly && birth.size() == 8) {
    // A full date is also entered under its year, so that a test knowing only the year finds the
    // same person: 19900517 is entered under 1990 too. Where two people share a name and year,
    // emplace keeps the first.
    g.byYearKey.emplace(PersonKey(name, birth.substr(0, 4)), at);
  }
  return at;
}

void TakeRow(Gather& g, TestPart& part, const std::vector<Figure>& figures, const Table& table,
             const Row& row) {
  const SummaryTest& spec = *part.spec;
  // Only rows whose filter column is 0 count. The check comes before PersonOf, so a row left out
  // here does not add a person.
  if (!spec.filter.empty() && row.cells[IndexOf(table, spec.filter)].number != 0) return;
  const std::optional<std::size_t> person = PersonOf(g, spec, table, row);
  if (!person) return;
  const Cell& dayCell = row.cells[IndexOf(table, spec.day)];
  const std::int32_t day = dayCell.missing ? 0 : dayCell.number;
  // The index operator makes an empty entry for a person new to this test. Once a blank is taken
  // the cells hold at least the day, so empty cells mean that there is nothing to compare with
  // yet.
  auto& [latestDay, cells] = part.latest[*person];
  // Of two blanks of one day the later record counts.
  if (!cells.empty() && day < latestDay) return;
  latestDay = day;
  cells.clear();
  cells.push_back(day == 0 ? SummaryCell{} : TextCell(DateText(day)));
  // These steps must match Headings figure by figure: a cell for a named column, then one for a
  // word. A word that cannot be told still takes an empty cell, or the later cells would stand
  // under the wrong headings.
  for (const Figure& figure : figures) {
    if (!figure.column.empty()) {
      const std::size_t i = IndexOf(table, figure.column);
      cells.push_back(CellOf(table.columns[i], row.cells[i]));
    }
    if (figure.word != Word::kNone) {
      std::string word = WordOf(figure, table, row);
      cells.push_back(word.empty() ? SummaryCell{} : TextCell(std::move(word)));
    }
  }
}

// Builds both lists of headings in step, one entry in each per figure cell. A figure with a column
// and a word gives "label" and "label, уровень"; one without a column gives its word's name alone.
// The label of a named column must not be empty, since TakeRow adds its cell regardless.
void Headings(TestPart& part, const std::vector<Figure>& figures, const Table& table) {
  for (const Figure& figure : figures) {
    const std::string label =
        figure.column.empty() ? "" : table.columns[IndexOf(table, figure.column)].label;
    // Noted before the label is added, so it is the position of the Z itself and not of its word.
    if (figure.word == Word::kZ) part.zColumns.push_back(part.headings.size());
    if (!label.empty()) {
      part.headings.push_back(label);
      part.pdfHeadings.emplace_back(figure.pdfFigure);
    }
    if (figure.word != Word::kNone) {
      part.headings.push_back(label.empty() ? std::string(figure.wordName)
                                            : label + ", " + std::string(figure.wordName));
      part.pdfHeadings.emplace_back(figure.pdfWord);
    }
  }
}

// On success the caller must close the table; when the check of the file gives a complaint it is
// closed here.
bool OpenTable(const TestExport& test, zor::DbfTable& table) {
  if (zor::DbfOpen(test.database, test.layout, zor::DbfAccess::kRead, table) !=
      zor::DbfOpenResult::kOk) {
    return false;
  }
  if (test.checkFile != nullptr && !test.checkFile(table).empty()) {
    zor::DbfClose(table);
    return false;
  }
  return true;
}

// The rows of every live record of the test's database; a damaged record is told and left out.
void ReadTest(Gather& g, const TestExport& test, TestPart& part) {
  zor::DbfTable table;
  if (!OpenTable(test, table)) {
    // A test that was never given here is only told; a database that cannot be read is missed.
    if (std::filesystem::exists(test.database)) {
      Tell("база " + test.database + " не прочитана; в сводке её нет");
      g.summary.skipped = true;
    } else if (test.absence == Absence::kFault) {
      Tell("нет базы " + test.database + "; в сводке этого теста нет");
    }
    return;
  }
  const std::vector<Figure> figures = FiguresOf(*part.spec, test.table);
  // Done before any row is read, so a test whose database opened but holds no blanks still has its
  // columns in the overview.
  Headings(part, figures, test.table);
  core::CompanionReader reader;
  const bool blanks = test.fillBlank != nullptr && core::OpenCompanionReader(table, reader);
  const std::size_t length = test.layout.recordLength;
  // Takes the larger of the count in the header and the records the file holds, so records beyond
  // a header count that is too low are read as well.
  const std::uint32_t records = std::max(table.header.recordCount, zor::DbfRecordsHeld(table));
  std::vector<char> block(kRecordsPerRead * length);
  Row row(test.table.columns.size());
  RowTexts texts;
  const FilterCells cells = FilterCellsOf(test.table);
  for (std::uint32_t done = 0; done < records;) {
    const std::uint32_t got =
        zor::DbfReadRecords(table, block.data(), done, std::min(kRecordsPerRead, records - done));
    for (std::uint32_t i = 0; i < got; ++i) {
      const char* record = block.data() + i * length;
      if (record[0] == static_cast<char>(zor::kDbfDeletedFlag)) continue;
      const std::string why = record[0] == static_cast<char>(zor::kDbfLiveFlag)
                                  ? test.checkRecord(record)
                                  : "метка удаления не пробел и не «*»";
      if (!why.empty()) {
        Tell(test.database + ", запись " + std::to_string(done + i + 1) + ": " + why +
             "; в сводке её нет");
        g.summary.skipped = true;
        continue;
      }
      row.Clear();
      test.fillRow(record, done + i + 1, texts, row);
      if (test.fillBlank != nullptr) {
        // Companion rows are asked for by an index from 0, while fillRow gets the record's number
        // from 1. Without a companion reader the blank is filled from the record and an empty
        // text.
        test.fillBlank(record, blanks ? core::CompanionRowOf(reader, done + i) : std::string_view(),
                       texts, row);
      }
      if (KeepsRow(g.blanks, cells, row)) TakeRow(g, part, figures, test.table, row);
    }
    done += got;
    // A read that gives nothing would leave `done` unchanged and repeat for ever.
    if (got == 0) break;
  }
  if (blanks) core::CloseCompanionReader(reader);
  zor::DbfClose(table);
}

SummaryCell BirthCell(const std::string& birth) {
  // Only a full date of eight digits is reformatted; a bare year is shown as it is.
  if (birth.size() != 8) return birth.empty() ? SummaryCell{} : TextCell(birth);
  return TextCell(DateText(std::stoi(birth)));
}

// Summed in whole tenths, as the blanks have them, so that a mean halfway between two tenths
// is rounded the same way every time.
void MeanProfile(Summary& summary, const TestPart& part) {
  // Only a part with exactly the expected number of Z columns has a profile; the other parts leave
  // the summary as it was.
  if (part.zColumns.size() != zor::kYampolskyScales) return;
  std::array<long, zor::kYampolskyScales> sum{};
  for (const auto& [person, latest] : part.latest) {
    for (std::size_t s = 0; s < sum.size(); ++s) {
      // Position 0 of the cells is the day, hence the 1. CellOf divided the tenths by 10, and
      // rounding after multiplying gets the whole number back; 12 and 13 then sum to 25 and give a
      // mean of 12.5 tenths.
      sum[s] += std::lround(latest.second[1 + part.zColumns[s]].number * 10);
    }
  }
  summary.yampolskyCount = static_cast<int>(part.latest.size());
  for (std::size_t s = 0; s < sum.size() && summary.yampolskyCount > 0; ++s) {
    summary.meanZTenths[s] = static_cast<double>(sum[s]) / summary.yampolskyCount;
  }
}

// Lays out the overview, one row per person with the figures of all tests side by side, and a
// sheet per test with only those who took it. People are ordered by their key: the folded name,
// then the birth date.
void MakeSheets(Gather& g, const std::vector<TestPart>& parts) {
  std::vector<std::size_t> order(g.people.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return g.people[a].sortKey < g.people[b].sortKey;
  });
  SummarySheet overview{"Сводка",
                        {"Фамилия Имя Отчество", "Дата рождения"},
                        {"Фамилия Имя Отчество", "Дата рожд."},
                        {}};
  for (const TestPart& part : parts) {
    for (const std::string& h : part.headings) {
      overview.headings.push_back(std::string(part.spec->title) + ": " + h);
    }
    overview.pdfHeadings.insert(overview.pdfHeadings.end(), part.pdfHeadings.begin(),
                                part.pdfHeadings.end());
  }
  std::vector<SummarySheet> sheets;
  // One sheet per part, in the same order, since the rows below are added by the part's index.
  // Empty sheets are therefore dropped only at the end.
  for (const TestPart& part : parts) {
    SummarySheet sheet{std::string(part.spec->title),
                       {"Фамилия Имя Отчество", "Дата рождения", "Дата тестирования"},
                       {},
                       {}};
    sheet.headings.insert(sheet.headings.end(), part.headings.begin(), part.headings.end());
    sheets.push_back(std::move(sheet));
  }
  for (std::size_t p : order) {
    const Person& person = g.people[p];
    std::vector<SummaryCell> row = {TextCell(person.name), BirthCell(person.birth)};
    for (std::size_t t = 0; t < parts.size(); ++t) {
      const auto found = parts[t].latest.find(p);
      if (found == parts[t].latest.end()) {
        // Someone without this test gets as many empty cells as it has headings, which keeps the
        // following tests in their columns.
        row.resize(row.size() + parts[t].headings.size());
        continue;
      }
      const std::vector<SummaryCell>& cells = found->second.second;
      // The overview leaves out the day of the blank, which is the first cell; the test's own
      // sheet keeps it.
      row.insert(row.end(), cells.begin() + 1, cells.end());
      std::vector<SummaryCell> own = {row[0], row[1]};
      own.insert(own.end(), cells.begin(), cells.end());
      sheets[t].rows.push_back(std::move(own));
    }
    overview.rows.push_back(std::move(row));
  }
  g.summary.sheets.push_back(std::move(overview));
  for (SummarySheet& sheet : sheets) {
    if (!sheet.rows.empty()) g.summary.sheets.push_back(std::move(sheet));
  }
}

}  // namespace

// Makes the key by which blanks of different tests are matched to one person and to the members.
// Trimming before each word makes runs of blanks count as one, and each word is folded, so spacing
// does not split a person in two. The birth follows "|" unchanged, so a key with a year never
// equals one with a full date.
std::string PersonKey(std::string_view fullNameUtf8, std::string_view birth) {
  const std::string cp866 = pc::ToCp866(fullNameUtf8);
  std::string key;
  std::string_view rest = cp866;
  while (!(rest = zor::TrimBlanks(rest)).empty()) {
    const std::size_t blank = std::min(rest.find(' '), rest.size());
    key += (key.empty() ? "" : " ") + zor::FoldText(rest.substr(0, blank));
    rest.remove_prefix(blank);
  }
  return key + "|" + std::string(birth);
}

Summary BuildSummary(const std::vector<TestExport>& tests, const Members& members,
                     const RowFilter& blanks) {
  Summary summary;
  Gather g{members, blanks, summary, {}, {}, {}};
  std::vector<TestPart> parts;
  for (const TestExport& test : tests) {
    const SummaryTest* spec = SummaryTestOf(test.table.name);
    if (spec == nullptr) continue;
    TestPart part;
    part.spec = spec;
    ReadTest(g, test, part);
    // No headings means that the database was not opened, so the test gets neither overview
    // columns nor a sheet.
    if (!part.headings.empty()) parts.push_back(std::move(part));
  }
  for (const TestPart& part : parts) MeanProfile(summary, part);
  MakeSheets(g, parts);
  return summary;
}

}  // namespace psyexport
