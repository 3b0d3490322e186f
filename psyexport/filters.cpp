/*
 * Turns the typed filter options into a RowFilter and judges table rows against it. The option
 * parsers fill the filter first; FilterCellsOf then finds a table's column positions once, and
 * KeepsRow reads each row through them. Group names and surname prefixes are compared in folded
 * CP866, so UTF-8 option text and cells are converted before the comparison. Conditions of
 * different kinds must all hold, while within a list one match is enough, and an empty condition
 * excludes nothing.
 */
#include "psyexport/filters.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "core/text/fields.h"
#include "core/text/letter_case.h"
#include "platform/base/cp866.h"

namespace psyexport {

namespace {

// Each table's test date and the text its surname begins: zor's blanks are dated by their
// fill-in, vt3's results by the day their test began; Leary's blank is of who filled it in;
// kmt's results (of the summary) by their test's day.
struct FilterColumns {
  std::string_view table;
  std::string_view date;
  std::string_view name;
};
constexpr std::array<FilterColumns, 5> kFilterColumns = {{
    {"yampolsky", "filled", "name"},
    {"leary", "filled", "rater"},
    {"luscher", "filled", "name"},
    {"vt3", "test_date", "surname"},
    {"kmt", "filled", "name"},
}};

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Needs a month from 1 to 12, since it indexes the array unchecked; ParseDay tests the month
// first.
int DaysIn(int year, int month) {
  constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[static_cast<std::size_t>(month - 1)];
}

// Both the wanted groups and the register's go through this one key, so blanks around a name and
// its letter case do not matter.
std::string GroupKey(std::string_view cp866) {
  return zor::FoldText(zor::TrimBlanks(cp866));
}

// Whether a value is one of those wanted; any is when none are.
bool Among(const std::vector<std::string>& wanted, std::string_view value) {
  return wanted.empty() || std::find(wanted.begin(), wanted.end(), value) != wanted.end();
}

void AddOnce(std::vector<std::string>& list, std::string_view value) {
  if (std::find(list.begin(), list.end(), value) == list.end()) {
    list.emplace_back(value);
  }
}

// Calls `each` with every part of "a,b" until one is refused; false then.
template <typename Each>
bool EachOfList(std::string_view list, Each each) {
  // Empty parts are passed on too: "a,,b" gives "a", "" and "b", and an empty list gives one "".
  // Parts accepted before a refusal stay in the filter.
  while (true) {
    const std::size_t comma = list.find(',');
    if (!each(list.substr(0, comma))) {
      return false;
    }
    if (comma == std::string_view::npos) {
      return true;
    }
    list.remove_prefix(comma + 1);
  }
}

// The whole text must be a number, so "1x" and "" give -1. A minus sign is still parsed, which is
// why ParseDay also checks lower bounds.
int Digits(std::string_view text) {
  int value = -1;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() ? value : -1;
}

}  // namespace

bool Filters(const RowFilter& filter) {
  return !filter.tests.empty() || filter.from != 0 || filter.until != 0 || !filter.prefix.empty() ||
         FiltersPeople(filter);
}

bool AddTests(RowFilter& filter, std::string_view list) {
  return EachOfList(list, [&](std::string_view name) {
    if (std::find(std::begin(kTestNames), std::end(kTestNames), name) == std::end(kTestNames)) {
      return false;
    }
    AddOnce(filter.tests, name);
    return true;
  });
}

std::int32_t ParseDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') {
    return 0;
  }
  const int year = Digits(text.substr(0, 4));
  const int month = Digits(text.substr(5, 2));
  const int day = Digits(text.substr(8, 2));
  // The order matters: DaysIn is reached only with a valid month. 2023-02-29 fails here, as that
  // February has 28 days.
  if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysIn(year, month)) {
    return 0;
  }
  // 2024-03-05 becomes 20240305, so comparing two such numbers compares their dates.
  return year * 10000 + month * 100 + day;
}

void SetPrefix(RowFilter& filter, std::string_view utf8) {
  filter.prefix = zor::FoldText(pc::ToCp866(utf8));
}

bool AddGroup(RowFilter& filter, std::string_view utf8) {
  const std::string key = GroupKey(pc::ToCp866(utf8));
  // An empty key in the list would match everyone whose group is blank.
  if (key.empty()) {
    return false;
  }
  AddOnce(filter.groups, key);
  return true;
}

bool AddRespondents(RowFilter& filter, std::string_view list) {
  return EachOfList(list, [&](std::string_view id) {
    // A space after a comma is refused as well: "a, b" fails on its second part.
    if (id.empty() || id.find_first_of(" \t") != std::string_view::npos) {
      return false;
    }
    AddOnce(filter.respondents, id);
    return true;
  });
}

bool FiltersPeople(const RowFilter& filter) {
  return !filter.groups.empty() || !filter.respondents.empty();
}

bool KeepsPerson(const RowFilter& filter, std::string_view id, std::string_view groupCp866) {
  return Among(filter.respondents, id) && Among(filter.groups, GroupKey(groupCp866));
}

bool KeepsRespondent(const RowFilter& filter, const core::Respondent& respondent) {
  return KeepsPerson(filter, respondent.id, respondent.group) &&
         zor::FoldText(respondent.surname).starts_with(filter.prefix);
}

bool KeepsTable(const RowFilter& filter, std::string_view table) {
  return filter.tests.empty() ||
         std::find(filter.tests.begin(), filter.tests.end(), table) != filter.tests.end();
}

FilterCells FilterCellsOf(const Table& table) {
  FilterCells cells;
  int people = 0;
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    const std::string& name = table.columns[i].name;
    if (name == "respondent_id" || name == "group") {
      (name == "group" ? cells.group : cells.respondent) = i;
      ++people;
    }
  }
  // Both columns must be present before KeepsRow may use their indexes, which otherwise stay 0 and
  // point at the first column.
  cells.people = people == 2;
  const auto* columns = std::find_if(kFilterColumns.begin(), kFilterColumns.end(),
                                     [&](const FilterColumns& c) { return c.table == table.name; });
  // The date and name stay not found, but the people columns found above still count.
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
  // A row with no respondent identifier is dropped even when only groups are asked for. The check
  // of cells.people comes first because it guards the indexes used after it.
  if (FiltersPeople(filter) && (!cells.people || row.cells[cells.respondent].text.empty() ||
                                !KeepsPerson(filter, row.cells[cells.respondent].text,
                                             pc::ToCp866(row.cells[cells.group].text)))) {
    return false;
  }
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
    // The cell may hold more than the surname, so only its beginning is compared.
    return zor::FoldText(pc::ToCp866(row.cells[cells.name].text)).starts_with(filter.prefix);
  }
  return true;
}

std::string KeptLine(std::string_view table, std::uint64_t kept, std::uint64_t all) {
  return std::string(table) + ": " + std::to_string(kept) + " из " + std::to_string(all);
}

}  // namespace psyexport
