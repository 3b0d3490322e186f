/*
 * Turns one or more reports into a single PDF, each as a chart page followed by its text pages.
 * The CP866 text is split into pages at form feeds, then cut to the number of lines a PDF page
 * holds. The work runs in two passes, because the footers show the total number of pages and so
 * all the text must be cut before the first page is drawn. A single report takes the same path as
 * a list of one.
 */
#include "pdf/report_pdf.h"

#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "pdf/page_frame.h"
#include "platform/base/cp866.h"

namespace pdf {

namespace {

constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kChartTop = kMargin + 112;
constexpr double kTextTop = kMargin + 26;  // below the short heading of a text page
constexpr double kMonoSize = 8.5;

// A page of the text report, UTF-8 lines with the blank ones at its ends left out.
using TextPage = std::vector<std::string>;

// Blank lines before a page's first text are dropped as they come, those after its last text at
// the end, and a page with nothing left is dropped whole. So "a\r\n\r\nb\f" gives one page of "a",
// "" and "b"; the empty page opened by the form feed goes.
std::vector<TextPage> TextPages(std::string_view cp866) {
  std::vector<TextPage> pages(1);
  std::size_t at = 0;
  while (at < cp866.size()) {
    const std::size_t end = std::min(cp866.find_first_of("\r\n\f", at), cp866.size());
    std::string line = pc::GlyphsToUtf8(cp866.substr(at, end - at));
    // On a line of blanks only, find_last_not_of returns npos, which wraps to 0 when 1 is added,
    // so the whole line is erased.
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty() || !pages.back().empty()) pages.back().push_back(std::move(line));
    at = end;
    // CR LF, a lone CR and a lone LF each end one line. A CR right before a form feed is taken
    // together with it, so it adds no blank line.
    if (at < cp866.size() && cp866[at] == '\r') ++at;
    if (at < cp866.size() && cp866[at] == '\n') {
      ++at;
    } else if (at < cp866.size() && cp866[at] == '\f') {
      ++at;
      pages.emplace_back();
    }
  }
  std::vector<TextPage> kept;
  for (TextPage& page : pages) {
    while (!page.empty() && page.back().empty()) page.pop_back();
    if (!page.empty()) kept.push_back(std::move(page));
  }
  return kept;
}

// The pages of the text report cut to the lines a PDF page holds.
std::vector<TextPage> Chunks(const std::vector<TextPage>& pages, std::size_t perPage) {
  // perPage must be above zero or the inner loop would not advance. At 60 lines a page, 130 lines
  // become chunks of 60, 60 and 10; the next text page starts a new chunk even when the last one
  // has room.
  std::vector<TextPage> chunks;
  for (const TextPage& page : pages) {
    for (std::size_t first = 0; first < page.size(); first += perPage) {
      const std::size_t last = std::min(page.size(), first + perPage);
      chunks.emplace_back(page.begin() + static_cast<std::ptrdiff_t>(first),
                          page.begin() + static_cast<std::ptrdiff_t>(last));
    }
  }
  return chunks;
}

// The dot goes in only between two non-empty parts, so nested calls skip a missing part without a
// stray separator.
std::string Joined(const std::string& a, const std::string& b) {
  return a.empty() || b.empty() ? a + b : a + " · " + b;
}

// The organisation and the psychologist over a rule; on a text page the respondent, the test
// and the date in a line under them.
void DrawTop(Pen& pen, const PdfHeading& h, bool firstPage) {
  DrawPageTop(pen, h.organisation, h.psychologist);
  if (!firstPage) {
    DrawText(pen, Joined(Joined(h.respondent, h.test), h.date), Face::kSans, 7.5, kMargin,
             kMargin + 14);
  }
}

void DrawFirstPage(Pen& pen, const PdfHeading& h, const Chart& chart) {
  DrawTop(pen, h, true);
  SetColour(pen.cr, kInk);
  DrawText(pen, h.test, Face::kSansBold, 14, kMargin, kMargin + 22);
  double y = kMargin + 46;
  const std::pair<const char*, const std::string&> lines[] = {
      {"Респондент: ", h.respondent}, {"Группа: ", h.group}, {"Дата: ", h.date}};
  // y moves on only for a line that is drawn, so an empty value leaves no gap. Three lines take
  // the space down to kMargin + 91, still above the chart at kMargin + 112.
  for (const auto& [label, value] : lines) {
    if (value.empty()) continue;
    DrawText(pen, label + value, Face::kSans, 10, kMargin, y);
    y += 15;
  }
  DrawChart(pen, chart, FirstChartBox(chart));
}

void DrawTextPage(Pen& pen, const TextPage& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  // Drops the last newline, which would lay out as one more empty line. The page must have a line
  // for this; TextPages keeps no empty page and Chunks makes none.
  text.pop_back();
  SetColour(pen.cr, kInk);
  pango_layout_set_width(pen.layout, static_cast<int>(kTextWidth * PANGO_SCALE));
  pango_layout_set_wrap(pen.layout, PANGO_WRAP_CHAR);
  DrawText(pen, text, Face::kMono, kMonoSize, kMargin, kTextTop);
  // The layout is shared, so the width is lifted again; otherwise the footer and the next headings
  // would be wrapped to it too.
  pango_layout_set_width(pen.layout, -1);
}

}  // namespace

std::string PdfTitle(const PdfHeading& heading) {
  return Joined(heading.respondent, heading.test);
}

Box FirstChartBox(const Chart& chart) {
  return {kMargin, kChartTop, kTextWidth, ChartHeight(chart, kTextWidth)};
}

bool MakeReportPdf(const PdfHeading& heading, const Chart& chart, std::string_view reportCp866,
                   std::string& pdf) {
  const PdfReport report{heading, chart, std::string(reportCp866)};
  return MakeReportsPdf({&report, 1}, PdfTitle(heading), pdf);
}

bool MakeReportsPdf(std::span<const PdfReport> reports, const std::string& title,
                    std::string& pdf) {
  Document document = OpenDocument(pdf, title);
  Pen& pen = document.pen;
  // About 721.9 points, ending 6 points above the footer; a line height of 10 would give 72 lines.
  const double room = kFooter - 6 - kTextTop;
  const auto perPage =
      static_cast<std::size_t>(std::floor(room / LineHeight(pen, Face::kMono, kMonoSize)));
  std::vector<std::vector<TextPage>> pages;
  int count = 0;
  for (const PdfReport& report : reports) {
    pages.push_back(Chunks(TextPages(report.reportCp866), perPage));
    // One page for the heading and chart, plus the report's text pages.
    count += 1 + static_cast<int>(pages.back().size());
  }
  int page = 0;
  for (std::size_t r = 0; r < reports.size(); ++r) {
    // cairo_show_page ends the current page, so it is called between pages only; before the first
    // report it would put out a blank one.
    if (page > 0) cairo_show_page(pen.cr);
    DrawFirstPage(pen, reports[r].heading, reports[r].chart);
    DrawFooter(pen, ++page, count);
    for (const TextPage& text : pages[r]) {
      cairo_show_page(pen.cr);
      DrawTop(pen, reports[r].heading, false);
      DrawTextPage(pen, text);
      DrawFooter(pen, ++page, count);
    }
  }
  return CloseDocument(document);
}

}  // namespace pdf
