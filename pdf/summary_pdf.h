// The PDF of a group's summary: on the first page the group, its size and its mean Yampolsky
// profile; on the pages after it the table of its respondents.
#pragma once

#include <string>
#include <vector>

#include "pdf/charts.h"

namespace pdf {

// The texts in UTF-8.
struct SummaryPages {
  std::string organisation;
  std::string psychologist;
  std::string group;
  std::string date;
  int respondents = 0;
  int yampolskyCount = 0;  // of them, those the mean profile is of
  YampolskyChart meanProfile;
  std::vector<std::string> columns;            // the table's headings
  std::vector<double> widths;                  // each column's share of the page's width
  std::vector<std::vector<std::string>> rows;  // a cell per column
};

// Where the mean profile stands on the first page.
Box SummaryChartBox();

// False when Cairo could not make it.
bool MakeSummaryPdf(const SummaryPages& pages, std::string& pdf);

}  // namespace pdf
