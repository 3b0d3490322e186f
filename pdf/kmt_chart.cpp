// The communicability score on the self-test's scale 0-32: its six bands side by side, the
// score's own band in full colour, the score's point over the scale.
#include <algorithm>
#include <numbers>
#include <string>

#include "core/scoring/kmt_scoring.h"
#include "pdf/chart_parts.h"

namespace pdf {

namespace {

constexpr int kCells = 33;  // the scores 0-32, one cell each
constexpr double kBarTop = 22;
constexpr double kBarHeight = 26;
constexpr double kCaption = 34;
constexpr Colour kPaleBand{0.90, 0.92, 0.96};
constexpr Colour kBandLines{0.45, 0.45, 0.45};

double CellX(const Box& box, double score) {
  return box.x + score / kCells * box.w;
}

// The band 0-5 of the self-test's table holding the score.
std::size_t BandIndex(int score) {
  return static_cast<std::size_t>(&kmt::BandOf(static_cast<kmt::CommScore>(score)) -
                                  kmt::kResultBands.data());
}

}  // namespace

double KmtChartHeight() {
  return kBarTop + kBarHeight + kCaption;
}

Box KmtBand(const Box& box, int band) {
  const kmt::ResultBand& b = kmt::kResultBands[static_cast<std::size_t>(band)];
  const double left = CellX(box, b.low);
  return {left, box.y + kBarTop, CellX(box, b.high + 1) - left, kBarHeight};
}

Spot KmtSpot(const Box& box, int score) {
  return {CellX(box, std::clamp(score, 0, kCells - 1) + 0.5), box.y + kBarTop / 2};
}

void DrawKmt(Pen& pen, const KmtChart& chart, const Box& box) {
  const std::size_t own = BandIndex(std::clamp(chart.score, 0, kCells - 1));
  for (std::size_t i = 0; i < kmt::kResultBands.size(); ++i) {
    const kmt::ResultBand& b = kmt::kResultBands[i];
    const Box band = KmtBand(box, static_cast<int>(i));
    cairo_rectangle(pen.cr, band.x, band.y, band.w, band.h);
    SetColour(pen.cr, i == own ? kBandColour : kPaleBand);
    cairo_fill_preserve(pen.cr);
    SetColour(pen.cr, kBandLines);
    cairo_set_line_width(pen.cr, 0.6);
    cairo_stroke(pen.cr);
    SetColour(pen.cr, kInk);
    DrawText(pen, std::to_string(b.low) + "–" + std::to_string(b.high),
             i == own ? Face::kSansBold : Face::kSans, 7.5, band.x + band.w / 2,
             band.y + band.h + 3, Align::kCentre);
  }
  DrawText(pen, "← общительнее", Face::kSans, 7, box.x, box.y + kBarTop + kBarHeight + 16);
  DrawText(pen, "замкнутее →", Face::kSans, 7, box.x + box.w, box.y + kBarTop + kBarHeight + 16,
           Align::kRight);
  const Spot s = KmtSpot(box, chart.score);
  SetColour(pen.cr, kPointColour);
  cairo_new_sub_path(pen.cr);
  cairo_arc(pen.cr, s.x, s.y, 5, 0, 2 * std::numbers::pi);
  cairo_fill(pen.cr);
  // The words on the side of the point with room for them.
  const bool right = s.x < box.x + box.w / 2;
  DrawText(pen, std::to_string(chart.score) + " из 32", Face::kSansBold, 8,
           right ? s.x + 8 : s.x - 8, s.y - 6, right ? Align::kLeft : Align::kRight);
}

}  // namespace pdf
