/*
 * Picks each respondent's latest blank of each test and lays its main scores side by side in one
 * row. The index p into kParts numbers the tests in LatestRows, in the scores and in the column
 * groups. WideTable first goes test by test, adding columns, collecting the wanted blanks as keys
 * of a map and letting ReadScores fill them from the test's database; only then does it go
 * respondent by respondent and emit the rows. Blank identities are viewed where they lie in the
 * links, so these must outlive the table.
 */
#include "psyexport/respondent_wide.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

#include "core/dbf/dbf_table.h"
#include "core/records/companion_read.h"
#include "psyexport/messages.h"
#include "psyexport/respondent_tables.h"

namespace psyexport {

namespace {

bool IsYampolskyMain(std::string_view column) {
  return column.ends_with("_z");
}
bool IsLearyMain(std::string_view column) {
  return column == "dom" || column == "lov" || column == "t_octant";
}
bool IsLuscherMain(std::string_view column) {
  return column == "code" || column.starts_with("text");
}
bool IsVt3Main(std::string_view column) {
  return column == "e" || column == "n" || column == "l";
}
bool IsKmtMain(std::string_view column) {
  return column == "score";
}

// A test of a sitting as the wide table has it: the Leary rating of the ideal self apart.
struct WidePart {
  core::SittingTest test;
  bool ideal;
  std::string_view prefix;
  std::string_view title;
  bool (*main)(std::string_view column);
};

// The order here is the order of the column groups in the table. For the entries that are not
// ideal, prefix is also compared with the test table's name in IsMainColumn, so the two must stay
// equal.
constexpr WidePart kParts[] = {
    {core::SittingTest::kYampolsky, false, "yampolsky", "Ямпольский", IsYampolskyMain},
    {core::SittingTest::kLeary, false, "leary", "Лири", IsLearyMain},
    {core::SittingTest::kLeary, true, "leary_ideal", "Лири, идеальное Я", IsLearyMain},
    {core::SittingTest::kLuscher, false, "luscher", "Люшер", IsLuscherMain},
    {core::SittingTest::kVt3, false, "vt3", "Айзенк", IsVt3Main},
    {core::SittingTest::kKmt, false, "kmt", "Коммуникабельность", IsKmtMain},
};
constexpr std::size_t kPartCount = std::size(kParts);

// The main cells of a test's blanks, by blank identity: the texts kept in the wide table.
using Scores = std::unordered_map<std::string, std::vector<Cell>, IdHash, std::equal_to<>>;

// The latest sitting row of each part, by respondent.
using Latest = std::unordered_map<std::string_view, std::array<const SittingEntry*, kPartCount>>;

Latest LatestRows(const RespondentLinks& links) {
  Latest latest;
  for (const SittingEntry& row : links.sittings) {
    // A new respondent's array starts with null pointers, which later mean a test not taken. The
    // key views the links' own text.
    auto& parts = latest[RespondentOf(links, row)];
    for (std::size_t p = 0; p < kPartCount; ++p) {
      // With <= a row stored in the same second replaces the earlier one: of rows stored at 100,
      // 200 and 200 the third stays.
      if (kParts[p].test == row.test && kParts[p].ideal == row.ideal &&
          (parts[p] == nullptr || parts[p]->stored <= row.stored)) {
        parts[p] = &row;
      }
    }
  }
  return latest;
}

const TestExport& TestOf(const std::vector<TestExport>& tests, core::SittingTest test) {
  const std::string_view key = core::kSittingTestNames[static_cast<std::size_t>(test)].key;
  const auto found = std::find_if(tests.begin(), tests.end(),
                                  [key](const TestExport& t) { return t.table.name == key; });
  if (found == tests.end()) {
    throw std::logic_error("psyexport: no table " + std::string(key) + " for respondents_wide");
  }
  return *found;
}

// The places of the test's main columns among its cells.
std::vector<std::size_t> MainCells(const Table& table, const WidePart& part) {
  std::vector<std::size_t> at;
  for (std::size_t c = 0; c < table.columns.size(); ++c) {
    // A column's place serves as its cell's place, since answer columns stand behind the cells;
    // the answers themselves are not cells and are passed over.
    if (table.columns[c].kind != Kind::kAnswer && part.main(table.columns[c].name)) {
      at.push_back(c);
    }
  }
  return at;
}

bool OpenDatabase(const TestExport& test, zor::DbfTable& table) {
  const std::string left = "; в таблице respondents_wide нет баллов " + test.table.name;
  switch (zor::DbfOpen(test.database, test.layout, zor::DbfAccess::kRead, table)) {
    case zor::DbfOpenResult::kOk:
      break;
    case zor::DbfOpenResult::kOpenFailed:
      Tell("не открыть базу " + test.database + ": " + std::strerror(errno) + left);
      return false;
    case zor::DbfOpenResult::kReadFailed:
      Tell("база " + test.database + " не прочитана" + left);
      return false;
  }
  // A database that opens but fails its check is closed here, so the caller closes only after
  // true.
  if (test.checkFile != nullptr && !test.checkFile(table).empty()) {
    zor::DbfClose(table);
    Tell("база " + test.database + " не та" + left);
    return false;
  }
  return true;
}

// Fills the scores of the wanted blanks (the keys of `scores`) found in the test's database.
void ReadScores(const TestExport& test, const std::vector<std::size_t>& at, HeldTable& held,
                zor::DbfTable& table, Scores& scores) {
  core::CompanionReader reader;
  // Without the companion rows no record can be tied to a blank; the scores stay empty vectors and
  // WideTable fills in empty cells.
  if (!core::OpenCompanionReader(table, reader)) {
    return;
  }
  const std::size_t length = test.layout.recordLength;
  const std::uint32_t records = std::max(table.header.recordCount, zor::DbfRecordsHeld(table));
  std::string record(length, ' ');
  Row row(test.table.columns.size());
  RowTexts texts;
  for (std::uint32_t n = 0; n < records; ++n) {
    const std::string_view companion = core::CompanionRowOf(reader, n);
    const auto found = companion.empty() ? scores.end() : scores.find(core::CellsOf(companion).id);
    // The identity is looked up before the record is read, so only wanted blanks cost a read of
    // the database. A record that is unreadable, not live or failing its check is passed over.
    if (found == scores.end() || zor::DbfReadRecords(table, record.data(), n, 1) != 1 ||
        record[0] != static_cast<char>(zor::kDbfLiveFlag) ||
        !test.checkRecord(record.data()).empty()) {
      continue;
    }
    row.Clear();
    test.fillRow(record.data(), n + 1, texts, row);
    if (test.fillBlank != nullptr) {
      test.fillBlank(record.data(), companion, texts, row);
    }
    // Should two live records carry one identity, the later replaces the earlier instead of adding
    // its cells to it.
    found->second.clear();
    for (std::size_t c : at) {
      Cell cell = row.cells[c];
      // The cell's text may lie in `record` or `texts`, which the next record overwrites, so it is
      // kept in the held table.
      cell.text = cell.text.empty() ? std::string_view() : held.Keep(std::string(cell.text));
      found->second.push_back(cell);
    }
  }
  core::CloseCompanionReader(reader);
}

void AddPartColumns(Table& wide, const WidePart& part, const Table& table,
                    const std::vector<std::size_t>& at) {
  // Two columns of its own, then the main ones: WideTable must put the cells in this order.
  // "leary_ideal" and "dom" give leary_ideal_dom.
  const std::string prefix = std::string(part.prefix) + "_";
  const std::string title = std::string(part.title) + ": ";
  wide.columns.push_back({prefix + "blank_id",
                          title + "идентификатор бланка",
                          Kind::kText,
                          36,
                          {},
                          "последний бланк теста в sittings.dbf; пусто — теста не было"});
  wide.columns.push_back({prefix + "stored",
                          title + "когда сохранён",
                          Kind::kDateTime,
                          19,
                          {},
                          "YYYY-MM-DDTHH:MM:SS, местное время станции, из sittings.dbf"});
  for (std::size_t c : at) {
    Column column = table.columns[c];
    column.name = prefix + column.name;
    column.label = title + column.label;
    wide.columns.push_back(std::move(column));
  }
}

}  // namespace

bool WideTable(const RespondentLinks& links, const std::vector<TestExport>& tests, HeldTable& out) {
  out.table = {"respondents_wide", PersonColumns()};
  const Latest latest = LatestRows(links);
  std::array<Scores, kPartCount> scores;
  std::array<std::vector<Cell>, kPartCount> none;  // a part's cells where it has no scores
  bool whole = true;
  for (std::size_t p = 0; p < kPartCount; ++p) {
    const TestExport& test = TestOf(tests, kParts[p].test);
    const std::vector<std::size_t> at = MainCells(test.table, kParts[p]);
    AddPartColumns(out.table, kParts[p], test.table, at);
    for (std::size_t c : at) {
      const Kind kind = test.table.columns[c].kind;
      // Numbers are marked missing, while texts and times are simply empty.
      none[p].push_back({kind != Kind::kText && kind != Kind::kDateTime, 0, {}});
    }
    for (const auto& [respondent, parts] : latest) {
      if (parts[p] != nullptr) {
        // An empty vector marks a blank as wanted; ReadScores fills only keys already here.
        scores[p].try_emplace(std::string(ViewOf(parts[p]->blank)));
      }
    }
    zor::DbfTable table;
    // A test nobody has a blank of leaves its database unopened, so its absence is no failure.
    if (!scores[p].empty()) {
      if (OpenDatabase(test, table)) {
        ReadScores(test, at, out, table, scores[p]);
        zor::DbfClose(table);
      } else {
        whole = false;
      }
    }
  }
  for (const core::Respondent& r : links.reg.respondents) {
    const auto parts = latest.find(r.id);
    if (parts == latest.end()) {
      continue;
    }
    Row& row = out.NewRow();
    AddPersonCells(out, row, r);
    for (std::size_t p = 0; p < kPartCount; ++p) {
      const SittingEntry* sitting = parts->second[p];
      const auto found =
          sitting == nullptr ? scores[p].end() : scores[p].find(ViewOf(sitting->blank));
      row.Text(sitting == nullptr ? std::string_view() : ViewOf(sitting->blank));
      // The time text is a temporary and has to be kept, while the blank's identity is viewed in
      // the links.
      row.Text(sitting == nullptr ? std::string_view() : out.Keep(StoredText(sitting->stored)));
      // A wanted blank that was not found is still a key, with an empty vector, so finding the key
      // alone is not enough.
      const bool scored = found != scores[p].end() && !found->second.empty();
      for (const Cell& cell : scored ? found->second : none[p]) {
        row.Put(cell);
      }
    }
  }
  return whole;
}

// The ideal part has no table of its own, so "leary_ideal" as a table gives false, as does any
// unknown name.
bool IsMainColumn(std::string_view table, std::string_view column) {
  const auto* part = std::find_if(std::begin(kParts), std::end(kParts),
                                  [&](const WidePart& p) { return !p.ideal && p.prefix == table; });
  return part != std::end(kParts) && part->main(column);
}

std::string StoredText(std::int64_t seconds) {
  const std::time_t t = seconds;
  std::tm tm{};
  localtime_r(&t, &tm);
  char text[24];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &tm);
  return text;
}

}  // namespace psyexport
