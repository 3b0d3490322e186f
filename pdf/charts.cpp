/*
 * Sends a chart to the measuring or drawing routine of its own test by visiting the variant.
 * Neither visitor has a catch-all, so a type added to Chart does not compile here until it has
 * both a height and a drawing. A chart left empty takes no height and draws nothing.
 */
#include "pdf/charts.h"

#include "pdf/chart_parts.h"

namespace pdf {

double ChartHeight(const Chart& chart, double width) {
  struct Height {
    // Carried for the two charts whose height follows from the width.
    double width;
    double operator()(std::monostate) const { return 0; }
    double operator()(const YampolskyChart&) const { return YampolskyChartHeight(); }
    double operator()(const LearyChart&) const { return LearyChartHeight(); }
    double operator()(const LuscherChart&) const { return LuscherChartHeight(width); }
    double operator()(const Vt3Chart&) const { return Vt3ChartHeight(width); }
    double operator()(const KmtChart&) const { return KmtChartHeight(); }
  };
  return std::visit(Height{width}, chart);
}

void DrawChart(Pen& pen, const Chart& chart, const Box& box) {
  struct Draw {
    Pen& pen;
    const Box& box;
    void operator()(std::monostate) const {}
    void operator()(const YampolskyChart& c) const { DrawYampolsky(pen, c, box); }
    void operator()(const LearyChart& c) const { DrawLeary(pen, c, box); }
    void operator()(const LuscherChart& c) const { DrawLuscher(pen, c, box); }
    void operator()(const Vt3Chart& c) const { DrawVt3(pen, c, box); }
    void operator()(const KmtChart& c) const { DrawKmt(pen, c, box); }
  };
  std::visit(Draw{pen, box}, chart);
}

}  // namespace pdf
