// The subset of the blanks an export keeps: its tests, a range of test dates, a surname
// prefix, and the register's groups and respondents. A row is judged by its cells, so the
// tables' reports and answers follow their rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/records/respondents.h"
#include "psyexport/table.h"

namespace psyexport {

struct RowFilter {
  std::vector<std::string> tests;        // the tables kept; all when empty
  std::int32_t from = 0;                 // the first test date kept, YYYYMMDD; none when 0
  std::int32_t until = 0;                // the last one kept; none when 0
  std::string prefix;                    // of the surname, folded (CP866); none when empty
  std::vector<std::string> groups;       // of the register, trimmed and folded (CP866); any
  std::vector<std::string> respondents;  // identifiers of the register; any of them
};

// Whether the filter leaves out any row at all.
bool Filters(const RowFilter& filter);

// The test names an option may give, in the order of the tables.
inline constexpr std::string_view kTestNames[] = {"yampolsky", "leary", "luscher", "vt3", "kmt"};

// Adds the names of "a,b" to the filter; false for a name not among kTestNames.
bool AddTests(RowFilter& filter, std::string_view list);
// "YYYY-MM-DD" of a real day as YYYYMMDD; 0 for any other text.
std::int32_t ParseDay(std::string_view text);
// The surname prefix as typed (UTF-8), ready to be compared.
void SetPrefix(RowFilter& filter, std::string_view utf8);
// A group as typed (UTF-8); false for one that is blank.
bool AddGroup(RowFilter& filter, std::string_view utf8);
// The identifiers of "a,b"; false for an empty one or one with a blank.
bool AddRespondents(RowFilter& filter, std::string_view list);

// Whether the filter asks for groups or respondents, which only the register tells.
bool FiltersPeople(const RowFilter& filter);
// Whether a respondent of the register, with the group as the register keeps it (CP866), is
// one of the filter's; the surname prefix is judged where the surname is.
bool KeepsPerson(const RowFilter& filter, std::string_view id, std::string_view groupCp866);
// The same of a register's entry, its surname prefix too.
bool KeepsRespondent(const RowFilter& filter, const core::Respondent& respondent);

bool KeepsTable(const RowFilter& filter, std::string_view table);

// The cells a table's rows are judged by, found once for the table.
struct FilterCells {
  std::size_t date = 0;  // of the test date
  std::size_t name = 0;  // of the text beginning with the surname
  bool found = false;    // false: the table has no such columns and keeps every row
  // Of respondent_id and group; without them a table keeps no row of a group or respondent.
  std::size_t respondent = 0;
  std::size_t group = 0;
  bool people = false;
};
FilterCells FilterCellsOf(const Table& table);

bool KeepsRow(const RowFilter& filter, const FilterCells& cells, const Row& row);

// "yampolsky: 12 из 40".
std::string KeptLine(std::string_view table, std::uint64_t kept, std::uint64_t all);

}  // namespace psyexport
