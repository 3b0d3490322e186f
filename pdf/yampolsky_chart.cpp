// The Yampolsky profile: a signed bar of each scale's Z from -3 to +3 around the norm, the
// scales grouped by their level, the band of -1 to +1 shaded.
#include <algorithm>
#include <string>

#include "core/reports/yampolsky_report.h"
#include "pdf/chart_parts.h"
#include "platform/base/cp866.h"

namespace pdf {

namespace {

constexpr double kAxisHeight = 16;
constexpr double kRowHeight = 13;
constexpr double kLabelWidth = 150;
constexpr double kValueWidth = 36;
constexpr double kZLimit = 3;
constexpr int kLevels = 3;
constexpr Colour kBand{0.90, 0.90, 0.90};
constexpr Colour kGrid{0.70, 0.70, 0.70};

double Left(const Box& box) {
  return box.x + kLabelWidth;
}
double Right(const Box& box) {
  return box.x + box.w - kValueWidth;
}
// Maps Z linearly, with 0 midway between the labels and the values, and holds it within the
// limits. For a box at x = 0 and 493.28 wide, the ends are 150 and 457.28 and the middle 303.64,
// so 1.5 lands at 380.46 and 4 at 457.28, the same as 3.
double XOf(const Box& box, double z) {
  const double middle = (Left(box) + Right(box)) / 2;
  return middle + std::clamp(z, -kZLimit, kZLimit) / kZLimit * (Right(box) - middle);
}

// Each level begins with a row of its heading.
double RowTop(const Box& box, int scale) {
  // Adding the level makes room for the headings so far, this level's included. Scale 0 in level 1
  // is in row 1 with its heading in row 0; a scale 5 in level 2 would be in row 7. This needs the
  // table sorted by level, counting from 1.
  const int level = zor::kYampolskyScaleTable[static_cast<std::size_t>(scale)].level;
  return box.y + kAxisHeight + (scale + level) * kRowHeight;
}

void DrawAxis(Pen& pen, const Box& box, double bottom) {
  // The band goes first, so the grid lines, and later the bars, are drawn over it.
  SetColour(pen.cr, kBand);
  cairo_rectangle(pen.cr, XOf(box, -1), box.y + kAxisHeight, XOf(box, 1) - XOf(box, -1),
                  bottom - box.y - kAxisHeight);
  cairo_fill(pen.cr);
  for (int z = -3; z <= 3; ++z) {
    SetColour(pen.cr, z == 0 ? kInk : kGrid);
    cairo_set_line_width(pen.cr, z == 0 ? 0.8 : 0.4);
    cairo_move_to(pen.cr, XOf(box, z), box.y + kAxisHeight);
    cairo_line_to(pen.cr, XOf(box, z), bottom);
    cairo_stroke(pen.cr);
    SetColour(pen.cr, kInk);
    DrawText(pen, (z > 0 ? "+" : "") + std::to_string(z), Face::kSans, 7, XOf(box, z), box.y + 3,
             Align::kCentre);
  }
}

}  // namespace

double YampolskyChartHeight() {
  // A row for each scale and each level's heading, plus 4 points below; DrawYampolsky takes the
  // same 4 off to find where the grid ends.
  return kAxisHeight + (static_cast<double>(zor::kYampolskyScales) + kLevels) * kRowHeight + 4;
}

Spot YampolskyBarSpot(const Box& box, int scale, double z) {
  return {XOf(box, z), RowTop(box, scale) + kRowHeight / 2};
}

void DrawYampolsky(Pen& pen, const YampolskyChart& chart, const Box& box) {
  const double bottom = box.y + YampolskyChartHeight() - 4;
  DrawAxis(pen, box, bottom);
  for (int level = 1; level <= kLevels; ++level) {
    // Finds the level's first scale, whose row lies just under the heading. The search stops only
    // on a match, so the table must have a scale for every level from 1 to kLevels.
    int first = 0;
    while (zor::kYampolskyScaleTable[static_cast<std::size_t>(first)].level != level) ++first;
    SetColour(pen.cr, kInk);
    DrawText(pen, "Уровень " + std::to_string(level), Face::kSansBold, 7.5, box.x,
             RowTop(box, first) - kRowHeight + 2);
  }
  for (int s = 0; s < static_cast<int>(zor::kYampolskyScales); ++s) {
    const int z = chart.zTenths[static_cast<std::size_t>(s)];
    const double top = RowTop(box, s);
    SetColour(pen.cr, kInk);
    DrawText(pen, pc::ToUtf8(zor::kYampolskyScaleTable[static_cast<std::size_t>(s)].label),
             Face::kSans, 7, box.x + 6, top + 2);
    DrawText(pen, zor::ZText(z), Face::kMono, 7, box.x + box.w, top + 2, Align::kRight);
    const double from = XOf(box, 0);
    // zTenths counts tenths, so -15 is a Z of -1.5; dividing by 10.0 rather than 10 keeps the
    // fraction.
    const double to = XOf(box, z / 10.0);
    SetColour(pen.cr, z < 0 ? kNegativeBar : kPositiveBar);
    // A negative bar runs left from zero, so the smaller x is its start. It is 7.8 points high and
    // 2.6 below the row's top, which centres it on the height YampolskyBarSpot returns.
    cairo_rectangle(pen.cr, std::min(from, to), top + kRowHeight * 0.2, std::abs(to - from),
                    kRowHeight * 0.6);
    cairo_fill(pen.cr);
  }
}

}  // namespace pdf
