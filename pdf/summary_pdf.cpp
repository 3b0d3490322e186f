#include "pdf/summary_pdf.h"

#include <cairo-pdf.h>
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

double LineHeight(Pen& pen) {
  SetText(pen, "Ag", Face::kSans, kCellSize);
  int width = 0;
  int height = 0;
  pango_layout_get_size(pen.layout, &width, &height);
  return static_cast<double>(height) / PANGO_SCALE;
}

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
  if (s.yampolskyCount > 0) DrawChart(pen, s.meanProfile, SummaryChartBox());
}

// A column of the table as one block of lines, each cut to the column's width: some thousand
// layouts for a class of thousands rather than one a cell.
void DrawColumn(Pen& pen, const std::string& text, Face face, double x, double y, double width) {
  pango_layout_set_width(pen.layout, static_cast<int>((width - kGap) * PANGO_SCALE));
  pango_layout_set_ellipsize(pen.layout, PANGO_ELLIPSIZE_END);
  DrawText(pen, text, face, kCellSize, x, y);
  pango_layout_set_ellipsize(pen.layout, PANGO_ELLIPSIZE_NONE);
  pango_layout_set_width(pen.layout, -1);
}

void DrawTablePage(Pen& pen, const SummaryPages& s, std::size_t first, std::size_t last,
                   double lineHeight) {
  DrawPageTop(pen, s.organisation, s.psychologist);
  SetColour(pen.cr, kInk);
  double x = kMargin;
  for (std::size_t c = 0; c < s.columns.size(); ++c) {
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
  Rule(pen.cr, kTableTop + lineHeight + 1);
}

}  // namespace

Box SummaryChartBox() {
  return {kMargin, kChartTop, kTextWidth, YampolskyChartHeight()};
}

bool MakeSummaryPdf(const SummaryPages& s, std::string& pdf) {
  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(AppendTo, &pdf, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 ("Сводка по группе: " + s.group).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "psyexport");
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = pango_cairo_create_context(cr);
  Pen pen{cr, pango_layout_new(context)};
  const double line = LineHeight(pen);
  const auto perPage = static_cast<std::size_t>(
      std::max(1.0, std::floor((kFooter - 6 - kTableTop - line - 3) / line)));
  const std::size_t tablePages = (s.rows.size() + perPage - 1) / perPage;
  const int count = 1 + static_cast<int>(tablePages);
  DrawFirstPage(pen, s);
  DrawFooter(pen, 1, count);
  for (std::size_t p = 0; p < tablePages; ++p) {
    cairo_show_page(cr);
    DrawTablePage(pen, s, p * perPage, std::min(s.rows.size(), (p + 1) * perPage), line);
    DrawFooter(pen, static_cast<int>(p) + 2, count);
  }
  g_object_unref(pen.layout);
  g_object_unref(context);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace pdf
