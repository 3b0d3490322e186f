/*
 * Draws a group's summary: a first page with the totals and the mean profile, then the table in
 * pages of equal row count. The table is laid out by columns, with the cells of one column on a
 * page joined by newlines into a single block. Rows line up across the columns because every block
 * starts at the same height in the same font and each cell takes one line. A cell must therefore
 * hold no newline, or the cells below it would slip down.
 */
#include "pdf/summary_pdf.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "pdf/chart_parts.h"
#include "pdf/page_frame.h"

namespace pdf {

namespace {

constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kChartTop = kMargin + 100;
constexpr double kTableTop = kMargin + 22;
constexpr double kCellSize = 7.5;
constexpr double kGap = 4;

void DrawFirstPage(Pen& pen, const SummaryPages& s) {
  DrawPageTop(pen, s.organisation, s.psychologist);
  SetColour(pen.cr, kInk);
  DrawText(pen, "Сводка по группе: " + s.group, Face::kSansBold, 14, kMargin, kMargin + 22);
  DrawText(pen, "Дата: " + s.date, Face::kSans, 10, kMargin, kMargin + 46);
  DrawText(pen, "Респондентов: " + std::to_string(s.respondents), Face::kSans, 10, kMargin,
           kMargin + 61);
  DrawText(pen,
           "Средний профиль теста Ямпольского (средние Z), респондентов с тестом: " +
               std::to_string(s.yampolskyCount),
           Face::kSans, 10, kMargin, kMargin + 76);
  // With nobody behind the mean there is no profile to show, and the place stays empty under the
  // count of 0.
  if (s.yampolskyCount > 0) DrawChart(pen, s.meanProfile, SummaryChartBox());
}

// A column of the table as one block of lines, each cut to the column's width: some thousand
// layouts for a class of thousands rather than one a cell.
void DrawColumn(Pen& pen, const std::string& text, Face face, double x, double y, double width) {
  // kGap is held back from the column's width, so a cut text ends short of the next column.
  pango_layout_set_width(pen.layout, static_cast<int>((width - kGap) * PANGO_SCALE));
  pango_layout_set_ellipsize(pen.layout, PANGO_ELLIPSIZE_END);
  DrawText(pen, text, face, kCellSize, x, y);
  // Both settings go back to their defaults because the footer and later headings use the same
  // layout.
  pango_layout_set_ellipsize(pen.layout, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_width(pen.layout, -1);
}

// Draws rows first up to but not including last. s.widths and each of these rows need an entry for
// every column, as all are indexed by the column's number.
void DrawTablePage(Pen& pen, const SummaryPages& s, std::size_t first, std::size_t last,
                   double lineHeight) {
  DrawPageTop(pen, s.organisation, s.psychologist);
  SetColour(pen.cr, kInk);
  double x = kMargin;
  for (std::size_t c = 0; c < s.columns.size(); ++c) {
    // A share of 0.25 of the 493.28 points of text width gives 123.32.
    const double width = s.widths[c] * kTextWidth;
    DrawColumn(pen, s.columns[c], Face::kSansBold, x, kTableTop, width);
    std::string lines;
    for (std::size_t r = first; r < last; ++r) {
      lines += s.rows[r][c];
      lines += '\n';
    }
    if (!lines.empty()) lines.pop_back();
    DrawColumn(pen, lines, Face::kSans, x, kTableTop + lineHeight + 3, width);
    x += width;
  }
  // The rule lies 1 point below the heading line, and the rows start 2 points below the rule.
  Rule(pen.cr, kTableTop + lineHeight + 1);
}

}  // namespace

Box SummaryChartBox() {
  return {kMargin, kChartTop, kTextWidth, YampolskyChartHeight()};
}

bool MakeSummaryPdf(const SummaryPages& s, std::string& pdf) {
  Document document = OpenDocument(pdf, "Сводка по группе: " + s.group);
  Pen& pen = document.pen;
  const double line = LineHeight(pen, Face::kSans, kCellSize);
  // Heading line, rule and gaps are taken off before dividing. At least one row a page is kept,
  // since perPage is a divisor below.
  const auto perPage = static_cast<std::size_t>(
      std::max(1.0, std::floor((kFooter - 6 - kTableTop - line - 3) / line)));
  // Rounds up: at 60 rows a page, 121 rows give 180 / 60 = 3 pages, and no rows give none.
  const std::size_t tablePages = (s.rows.size() + perPage - 1) / perPage;
  const int count = 1 + static_cast<int>(tablePages);
  DrawFirstPage(pen, s);
  DrawFooter(pen, 1, count);
  for (std::size_t p = 0; p < tablePages; ++p) {
    cairo_show_page(pen.cr);
    DrawTablePage(pen, s, p * perPage, std::min(s.rows.size(), (p + 1) * perPage), line);
    DrawFooter(pen, static_cast<int>(p) + 2, count);
  }
  return CloseDocument(document);
}

}  // namespace pdf
