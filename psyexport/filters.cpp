#include "psyexport/filters.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/text/letter_case.h"
#include "platform/base/cp866.h"

namespace psyexport {

namespace {

// Each table's test date and the text its surname begins: zor's blanks are dated by their
// fill-in, vt3's results by the day their test began; Leary's blank is of who filled it in.
struct FilterColumns {
  std::string_view table;
  std::string_view date;
  std::string_view name;
};
constexpr std::array<FilterColumns, 4> kFilterColumns = {{
    {"yampolsky", "filled", "name"},
    {"leary", "filled", "rater"},
    {"luscher", "filled", "name"},
    {"vt3", "test_date", "surname"},
}};

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysIn(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

int Digits(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

}  // namespace

bool Filters(const RowFilter& filter) {
  return !filter.tests.empty() || filter.from != 0 || filter.until != 0 || !filter.prefix.empty();
}

bool AddTests(RowFilter& filter, std::string_view list) {
  while (true) {
    const std::size_t comma = list.find(',');
    const std::string_view name = list.substr(0, comma);
    if (std::find(std::begin(kTestNames), std::end(kTestNames), name) == std::end(kTestNames)) {
      return false;
    }
    if (std::find(filter.tests.begin(), filter.tests.end(), name) == filter.tests.end()) {
      filter.tests.emplace_back(name);
    }
    if (comma == std::string_view::npos) {
      return true;
    }
    list.remove_prefix(comma + 1);
  }
}

std::int32_t ParseDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return 0;
  }
  const int year = Digits(text.substr(0, 4));
  const int month = Digits(text.substr(5, 2));
  const int day = Digits(text.substr(8, 2));
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) {
    return 0;
  }
  return year * 10000 + month * 100 + day;
}

void SetPrefix(RowFilter& filter, std::string_view utf8) {
  filter.prefix = zor::FoldText(pc::ToCp866(utf8));
}

bool KeepsTable(const RowFilter& filter, std::string_view table) {
  return filter.tests.empty() ||
         std::find(filter.tests.begin(), filter.tests.end(), table) != filter.tests.end();
}

FilterCells FilterCellsOf(const Table& table) {
  FilterCells cells;
  const auto* columns = std::find_if(kFilterColumns.begin(), kFilterColumns.end(),
                                     [&](const FilterColumns& c) { return c.table == table.name; });
  if (columns == kFilterColumns.end()) {
    return cells;
  }
  int found = 0;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == columns->date) {
      cells.date = i;
      ++found;
    } else if (table.columns[i].name == columns->name) {
      cells.name = i;
      ++found;
    }
  }
  cells.found = found == 2;
  return cells;
}

bool KeepsRow(const RowFilter& filter, const FilterCells& cells, const Row& row) {
  if (!cells.found) {
    return true;
  }
  if (filter.from != 0 || filter.until != 0) {
    const Cell& date = row.cells[cells.date];
    // A blank without a date is outside any range.
    if (date.missing || date.number == 0 || (filter.from != 0 && date.number < filter.from) ||
        (filter.until != 0 && date.number > filter.until)) {
      return false;
    }
  }
  if (!filter.prefix.empty()) {
    return zor::FoldText(pc::ToCp866(row.cells[cells.name].text)).starts_with(filter.prefix);
  }
  return true;
}

std::string KeptLine(std::string_view table, std::uint64_t kept, std::uint64_t all) {
  return std::string(table) + ": " + std::to_string(kept) + " из " + std::to_string(all);
}

}  // namespace psyexport
