// The charts as pdftoppm draws the first page: the colour where a bar, a point or a card of
// known scores must be, and where it must not.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "core/scoring/leary_scoring.h"
#include "pdf/report_pdf.h"
#include "pdf_tools.h"
#include "tests/support/temp_folder.h"

namespace {

using pdftools::Near;
using pdftools::Show;

// The first page of a report with the chart and no text, drawn.
struct Drawn {
  testsupport::TempFolder folder{"psy-pdf-"};
  std::unique_ptr<pdftools::Picture> picture;
  explicit Drawn(const pdf::Chart& chart) {
    std::string bytes;
    EXPECT_TRUE(pdf::MakeReportPdf({"", "", "Проба", "", "Тест", ""}, chart, "", bytes));
    const std::string path = folder.Prefix() + "chart.pdf";
    pdftools::Save(path, bytes);
    picture = std::make_unique<pdftools::Picture>(path, 1, folder.Prefix() + "page");
    EXPECT_TRUE(picture->Read());
  }
  pdf::Colour At(pdf::Spot s) const { return picture->At(s.x, s.y); }
};

TEST(ChartPixels, YampolskyBarsLieOnTheSideOfTheirSign) {
  SKIP_WITHOUT("pdftoppm");
  struct Case {
    int scale;
    int zTenths;
  };
  // A scale of each level, below and above the norm, one beyond the chart's end.
  constexpr Case kCases[] = {{0, -25}, {3, 14}, {12, 30}, {16, -12}, {22, -36}, {24, 21}};
  pdf::YampolskyChart chart;
  for (const Case& c : kCases) chart.zTenths[static_cast<std::size_t>(c.scale)] = c.zTenths;
  const Drawn drawn(chart);
  const pdf::Box box = pdf::FirstChartBox(chart);
  for (const Case& c : kCases) {
    const double z = c.zTenths / 10.0;
    const pdf::Colour bar = c.zTenths < 0 ? pdf::kNegativeBar : pdf::kPositiveBar;
    const pdf::Colour inside = drawn.At(pdf::YampolskyBarSpot(box, c.scale, z * 0.6));
    const pdf::Colour mirrored = drawn.At(pdf::YampolskyBarSpot(box, c.scale, -z * 0.6));
    EXPECT_TRUE(Near(inside, bar)) << "scale " << c.scale << ": " << Show(inside);
    EXPECT_FALSE(Near(mirrored, pdf::kNegativeBar) || Near(mirrored, pdf::kPositiveBar))
        << "scale " << c.scale << " drawn on the other side: " << Show(mirrored);
  }
  // A scale at the norm has no bar at all.
  const pdf::Colour empty = drawn.At(pdf::YampolskyBarSpot(box, 5, 0.5));
  EXPECT_FALSE(Near(empty, pdf::kPositiveBar)) << Show(empty);
}

TEST(ChartPixels, LearyPointAndItsOctantInEachOctant) {
  SKIP_WITHOUT("pdftoppm");
  for (int k = 0; k < 8; ++k) {
    const double a = std::numbers::pi / 2 + k * std::numbers::pi / 4;
    const int love = 50 + static_cast<int>(std::lround(30 * std::cos(a)));
    const int dominance = 50 + static_cast<int>(std::lround(30 * std::sin(a)));
    ASSERT_EQ(zor::PointOctant(love, dominance), k);
    const pdf::LearyChart chart{dominance, love, k};
    const Drawn drawn(chart);
    const pdf::Box box = pdf::FirstChartBox(chart);
    const pdf::Colour point = drawn.At(pdf::LearySpot(box, dominance, love));
    EXPECT_TRUE(Near(point, pdf::kPointColour)) << "octant " << k << ": " << Show(point);
    // Further out in the same octant, off the axes: its shade; in the opposite one: no shade.
    const int outLove = 50 + static_cast<int>(std::lround(44 * std::cos(a + 0.2)));
    const int outDominance = 50 + static_cast<int>(std::lround(44 * std::sin(a + 0.2)));
    const pdf::Colour shade = drawn.At(pdf::LearySpot(box, outDominance, outLove));
    const pdf::Colour opposite = drawn.At(pdf::LearySpot(box, 100 - outDominance, 100 - outLove));
    EXPECT_FALSE(Near(shade, {1, 1, 1})) << "octant " << k << " not shaded";
    EXPECT_TRUE(Near(opposite, {1, 1, 1})) << "octant " << k << ": " << Show(opposite);
  }
}

TEST(ChartPixels, LuscherCardsInTheOrderChosen) {
  SKIP_WITHOUT("pdftoppm");
  const pdf::LuscherChart chart{{'3', '4', '2', '5', '1', '6', '0', '7'}};
  const Drawn drawn(chart);
  const pdf::Box box = pdf::FirstChartBox(chart);
  for (int i = 0; i < 8; ++i) {
    const pdf::Box card = pdf::LuscherCard(box, i);
    const pdf::Colour seen = drawn.At({card.x + card.w / 2, card.y + card.h / 2});
    const auto digit = static_cast<std::size_t>(chart.order[static_cast<std::size_t>(i)] - '0');
    EXPECT_TRUE(Near(seen, pdf::kCardColours[digit])) << "card " << i + 1 << ": " << Show(seen);
  }
}

TEST(ChartPixels, Vt3PointInEachTemperament) {
  SKIP_WITHOUT("pdftoppm");
  struct Case {
    int e, n;
  };
  constexpr Case kCases[] = {{19, 20}, {4, 17}, {7, 3}, {22, 8}, {24, 0}};
  for (const Case& c : kCases) {
    const pdf::Vt3Chart chart{c.e, c.n, 3, 2};
    const Drawn drawn(chart);
    const pdf::Box box = pdf::FirstChartBox(chart);
    const pdf::Colour point = drawn.At(pdf::Vt3Spot(box, c.e, c.n));
    const pdf::Colour across = drawn.At(pdf::Vt3Spot(box, 24 - c.e, 24 - c.n));
    EXPECT_TRUE(Near(point, pdf::kPointColour)) << c.e << "/" << c.n << ": " << Show(point);
    EXPECT_FALSE(Near(across, pdf::kPointColour)) << c.e << "/" << c.n << ": " << Show(across);
  }
}

TEST(ChartPixels, KmtScoreInItsBand) {
  SKIP_WITHOUT("pdftoppm");
  struct Case {
    int score, band;  // the band in the order of the self-test's table
  };
  // Both ends of every band.
  constexpr Case kCases[] = {{0, 5},  {5, 5},  {6, 4},  {13, 4}, {14, 3}, {18, 3},
                             {19, 2}, {24, 2}, {25, 1}, {29, 1}, {30, 0}, {32, 0}};
  for (const Case& c : kCases) {
    const pdf::KmtChart chart{c.score};
    const Drawn drawn(chart);
    const pdf::Box box = pdf::FirstChartBox(chart);
    const pdf::Colour point = drawn.At(pdf::KmtSpot(box, c.score));
    EXPECT_TRUE(Near(point, pdf::kPointColour)) << c.score << ": " << Show(point);
    const pdf::Box own = pdf::KmtBand(box, c.band);
    // The point stands over its own band, and only that band is in colour.
    EXPECT_TRUE(pdf::KmtSpot(box, c.score).x > own.x &&
                pdf::KmtSpot(box, c.score).x < own.x + own.w)
        << c.score;
    for (int band = 0; band < 6; ++band) {
      const pdf::Box b = pdf::KmtBand(box, band);
      EXPECT_EQ(Near(drawn.At({b.x + b.w / 2, b.y + b.h / 2}), pdf::kBandColour), band == c.band)
          << c.score << " band " << band;
    }
  }
}

}  // namespace
