// The charts of each test, drawn and measured; charts.cpp chooses among them.
#pragma once

#include "pdf/charts.h"

namespace pdf {

double YampolskyChartHeight();
void DrawYampolsky(Pen& pen, const YampolskyChart& chart, const Box& box);

double LearyChartHeight();
void DrawLeary(Pen& pen, const LearyChart& chart, const Box& box);

double LuscherChartHeight(double width);
void DrawLuscher(Pen& pen, const LuscherChart& chart, const Box& box);

double Vt3ChartHeight(double width);
void DrawVt3(Pen& pen, const Vt3Chart& chart, const Box& box);

double KmtChartHeight();
void DrawKmt(Pen& pen, const KmtChart& chart, const Box& box);

}  // namespace pdf
