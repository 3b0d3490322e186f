// The profile charts of the reports: what each test's chart shows, where on the page its
// parts stand, and the drawing itself. Lengths are in PDF points, y downwards.
#pragma once

#include <array>
#include <cstdint>
#include <variant>

#include "core/scoring/yampolsky_tables.h"
#include "pdf/pen.h"

namespace pdf {

struct Box {
  double x = 0, y = 0, w = 0, h = 0;
};
struct Spot {
  double x = 0, y = 0;
};

// The 25 Z scores in tenths, in the order of the scale table.
struct YampolskyChart {
  std::array<int, zor::kYampolskyScales> zTenths{};
};
// The normalised DOM and LOV and the octant 0-7 of their point.
struct LearyChart {
  int normDominance = 50, normLove = 50, octant = 0;
};
// The colour digits '0'-'7' in the order chosen.
struct LuscherChart {
  std::array<char, 8> order{};
};
// The three scores of the inventory and the level 1-5 of the lie scale.
struct Vt3Chart {
  int extraversion = 0, neuroticism = 0, lie = 0, lieLevel = 1;
};
// The communicability score 0-32.
struct KmtChart {
  int score = 0;
};
using Chart =
    std::variant<std::monostate, YampolskyChart, LearyChart, LuscherChart, Vt3Chart, KmtChart>;

// The colours of the drawing.
inline constexpr Colour kNegativeBar{0.16, 0.38, 0.74};
inline constexpr Colour kPositiveBar{0.82, 0.24, 0.16};
inline constexpr Colour kPointColour{0.85, 0.05, 0.05};
inline constexpr Colour kBandColour{0.98, 0.75, 0.25};
// The eight cards of the colour test by their digit.
inline constexpr std::array<Colour, 8> kCardColours = {{
    {0.55, 0.55, 0.55},  // grey
    {0.05, 0.10, 0.45},  // dark blue
    {0.05, 0.45, 0.40},  // blue-green
    {0.90, 0.25, 0.10},  // orange-red
    {1.00, 0.90, 0.10},  // yellow
    {0.50, 0.15, 0.55},  // violet
    {0.50, 0.30, 0.10},  // brown
    {0.00, 0.00, 0.00},  // black
}};

// The height a chart takes at the width of the page's text.
double ChartHeight(const Chart& chart, double width);

// Where a part of a chart drawn into `box` stands: a point inside the bar of scale s (0-24)
// at the value z (in Z units, between 0 and the scale's score); the point of DOM and LOV; the
// card at position 0-7; the point of E and N; the band 0-5 of the self-test's table; the point
// of its score.
Spot YampolskyBarSpot(const Box& box, int scale, double z);
Spot LearySpot(const Box& box, int normDominance, int normLove);
Box LuscherCard(const Box& box, int position);
Spot Vt3Spot(const Box& box, int extraversion, int neuroticism);
Box KmtBand(const Box& box, int band);
Spot KmtSpot(const Box& box, int score);

// Draws the chart into the box.
void DrawChart(Pen& pen, const Chart& chart, const Box& box);

}  // namespace pdf
