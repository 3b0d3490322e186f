// A report as a PDF: on A4, the heading and the chart on the first page, then the pages of
// the text report, every page numbered. The words are real text in DejaVu Sans (the text
// report in DejaVu Sans Mono, whose columns it needs), the fonts embedded.
#pragma once

#include <string>
#include <string_view>

#include "pdf/charts.h"
#include "pdf/page_frame.h"

namespace pdf {

// What the heading names, in UTF-8; an empty one is left out.
struct PdfHeading {
  std::string organisation;
  std::string psychologist;
  std::string respondent;
  std::string group;
  std::string test;
  std::string date;
};

// Where the chart stands on the first page.
Box FirstChartBox(const Chart& chart);

// The PDF of a report into `pdf`: the text report is CP866 as it is written to a file, its
// lines ending with CR LF and its pages with form feeds, any other control code in a line drawn
// as the glyph the screen shows for it. False when Cairo could not make it.
bool MakeReportPdf(const PdfHeading& heading, const Chart& chart, std::string_view reportCp866,
                   std::string& pdf);

}  // namespace pdf
