// The class summary as sheets of cells: an overview of one row per respondent with the main
// figures of every test, then a sheet per test, and the group's mean Yampolsky profile.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "core/scoring/yampolsky_tables.h"
#include "psyexport/export_tables.h"
#include "psyexport/filters.h"

namespace psyexport {

enum class CellType { kEmpty, kNumber, kText };

struct SummaryCell {
  CellType type = CellType::kEmpty;
  double number = 0;
  std::string text;  // UTF-8
};

struct SummarySheet {
  std::string title;
  std::vector<std::string> headings;
  std::vector<std::string> pdfHeadings;  // of the overview: the column's in the PDF, or empty
  std::vector<std::vector<SummaryCell>> rows;
};

struct Summary {
  std::vector<SummarySheet> sheets;  // the overview first
  // Of the respondents with a Yampolsky blank: how many, and their mean Z of every scale in
  // tenths, unrounded.
  int yampolskyCount = 0;
  std::array<double, zor::kYampolskyScales> meanZTenths{};
  bool skipped = false;  // a database or a record was left out, and told
};

// Who is in the summary: everyone of the folder, or the register's entries of one group.
struct Members {
  bool everyone = true;
  std::vector<std::string> keys;      // sorted PersonKey values with the full birth date
  std::vector<std::string> yearKeys;  // the same with the year of birth alone
};

// A person as the summary tells people apart: the words of the full name without case and
// with ё as е, and the birth date YYYYMMDD (or the year alone, as vt3 keeps it).
std::string PersonKey(std::string_view fullNameUtf8, std::string_view birth);

// The summary of the tests' databases; of each test every respondent's latest live blank of
// those `blanks` keeps by their own cells (its groups and respondents are the members').
Summary BuildSummary(const std::vector<TestExport>& tests, const Members& members,
                     const RowFilter& blanks = {});

}  // namespace psyexport
