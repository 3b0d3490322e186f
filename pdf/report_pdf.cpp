#include "pdf/report_pdf.h"

#include <cairo-pdf.h>
#include <pango/pangocairo.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/base/cp866.h"

namespace pdf {

namespace {

constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kChartTop = kMargin + 112;
constexpr double kTextTop = kMargin + 26;  // below the short heading of a text page
constexpr double kFooter = kPageHeight - kMargin + 14;
constexpr double kMonoSize = 8.5;

// A page of the text report, UTF-8 lines with the blank ones at its ends left out.
using TextPage = std::vector<std::string>;

std::vector<TextPage> TextPages(std::string_view cp866) {
  std::vector<TextPage> pages(1);
  std::size_t at = 0;
  while (at < cp866.size()) {
    const std::size_t end = std::min(cp866.find_first_of("\r\n\f", at), cp866.size());
    std::string line = pc::ToUtf8(cp866.substr(at, end - at));
    line.erase(line.find_last_not_of(' ') + 1);
    if (!line.empty() || !pages.back().empty()) pages.back().push_back(std::move(line));
    at = end;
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

double LineHeight(Pen& pen) {
  SetText(pen, "Ag", Face::kMono, kMonoSize);
  int width = 0;
  int height = 0;
  pango_layout_get_size(pen.layout, &width, &height);
  return static_cast<double>(height) / PANGO_SCALE;
}

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void Rule(cairo_t* cr, double y) {
  SetColour(cr, kGreyInk);
  cairo_set_line_width(cr, 0.5);
  cairo_move_to(cr, kMargin, y);
  cairo_line_to(cr, kPageWidth - kMargin, y);
  cairo_stroke(cr);
}

std::string Joined(const std::string& a, const std::string& b) {
  return a.empty() || b.empty() ? a + b : a + " · " + b;
}

// The organisation and the psychologist over a rule; on a text page the respondent, the test
// and the date in a line under them.
void DrawTop(Pen& pen, const PdfHeading& h, bool firstPage) {
  SetColour(pen.cr, kGreyInk);
  DrawText(pen, h.organisation, Face::kSans, 8, kMargin, kMargin);
  if (!h.psychologist.empty()) {
    DrawText(pen, "Психолог: " + h.psychologist, Face::kSans, 8, kPageWidth - kMargin, kMargin,
             Align::kRight);
  }
  Rule(pen.cr, kMargin + 12);
  if (!firstPage) {
    DrawText(pen, Joined(Joined(h.respondent, h.test), h.date), Face::kSans, 7.5, kMargin,
             kMargin + 14);
  }
}

void DrawFooter(Pen& pen, int page, int pages) {
  SetColour(pen.cr, kGreyInk);
  DrawText(pen, "Страница " + std::to_string(page) + " из " + std::to_string(pages), Face::kSans, 8,
           kPageWidth / 2, kFooter, Align::kCentre);
}

void DrawFirstPage(Pen& pen, const PdfHeading& h, const Chart& chart) {
  DrawTop(pen, h, true);
  SetColour(pen.cr, kInk);
  DrawText(pen, h.test, Face::kSansBold, 14, kMargin, kMargin + 22);
  double y = kMargin + 46;
  const std::pair<const char*, const std::string&> lines[] = {
      {"Респондент: ", h.respondent}, {"Группа: ", h.group}, {"Дата: ", h.date}};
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
  text.pop_back();
  SetColour(pen.cr, kInk);
  pango_layout_set_width(pen.layout, static_cast<int>(kTextWidth * PANGO_SCALE));
  pango_layout_set_wrap(pen.layout, PANGO_WRAP_CHAR);
  DrawText(pen, text, Face::kMono, kMonoSize, kMargin, kTextTop);
  pango_layout_set_width(pen.layout, -1);
}

}  // namespace

Box FirstChartBox(const Chart& chart) {
  return {kMargin, kChartTop, kTextWidth, ChartHeight(chart, kTextWidth)};
}

bool MakeReportPdf(const PdfHeading& heading, const Chart& chart, std::string_view reportCp866,
                   std::string& pdf) {
  pdf.clear();
  cairo_surface_t* surface =
      cairo_pdf_surface_create_for_stream(Append, &pdf, kPageWidth, kPageHeight);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE,
                                 Joined(heading.respondent, heading.test).c_str());
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "psyexport");
  cairo_t* cr = cairo_create(surface);
  PangoContext* context = pango_cairo_create_context(cr);
  Pen pen{cr, pango_layout_new(context)};
  const double room = kFooter - 6 - kTextTop;
  const auto perPage = static_cast<std::size_t>(std::floor(room / LineHeight(pen)));
  const std::vector<TextPage> pages = Chunks(TextPages(reportCp866), perPage);
  const int count = 1 + static_cast<int>(pages.size());
  DrawFirstPage(pen, heading, chart);
  DrawFooter(pen, 1, count);
  for (std::size_t i = 0; i < pages.size(); ++i) {
    cairo_show_page(cr);
    DrawTop(pen, heading, false);
    DrawTextPage(pen, pages[i]);
    DrawFooter(pen, static_cast<int>(i) + 2, count);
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
