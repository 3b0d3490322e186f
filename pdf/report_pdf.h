// A report as a PDF: on A4, the heading and the chart on the first page, then the pages of
// the text report, every page numbered. The words are real text in DejaVu Sans (the text
// report in DejaVu Sans Mono, whose columns it needs), the fonts embedded.
#pragma once

#include <span>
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

// "respondent · test", the title of a report's PDF.
std::string PdfTitle(const PdfHeading& heading);

// Where the chart stands on the first page.
Box FirstChartBox(const Chart& chart);

// The PDF of a report into `pdf`: the text report is CP866 as it is written to a file, its
// lines ending with CR LF and its pages with form feeds, any other control code in a line drawn
// as the glyph the screen shows for it. False when Cairo could not make it.
bool MakeReportPdf(const PdfHeading& heading, const Chart& chart, std::string_view reportCp866,
                   std::string& pdf);

// One report of several in a PDF.
struct PdfReport {
  PdfHeading heading;
  Chart chart;
  std::string reportCp866;
};

// The reports one after another in a PDF titled `title`, each from a page of its own and the
// pages numbered through.
bool MakeReportsPdf(std::span<const PdfReport> reports, const std::string& title, std::string& pdf);

}  // namespace pdf
