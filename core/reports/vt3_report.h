// The report of a vt3 result as it is printed or written to a file: the date line, the
// respondent, and the Eysenck map with the respondent's point and the line of indicators.
// The map's pieces serve the screen as well, which colours the point's marks.
#pragma once

#include <cstdint>
#include <string>

#include "core/records/vt3_run.h"
#include "core/reports/report_stream.h"
#include "platform/base/clock.h"

namespace vt3 {

inline constexpr int kMapRows = 23;
inline constexpr int kMapColumns = 70;

// A character of the map and whether it draws the line to the respondent's point.
struct MapCell {
  char ch = ' ';
  bool mark = false;
};
// The cell at row 1-23 and column 1-70 for the scores.
MapCell MapCellAt(const EysenckScores& scores, int row, int column);

// The "Показатели" line; the compact form drops the blanks that only pad it.
std::string IndicatorLine(const EysenckScores& scores, std::uint8_t sex, bool compact);

// "13 декабря   2026 г.    Воскресенье 12: 0: 0" for the time.
std::string FormatDateTime(const pc::DateTime& at);

// The whole report in CP866, lines ending with CR LF, the indicator line last without one.
std::string Vt3ReportText(const TestRun& run, const pc::DateTime& at);

// The report onto the stream byte for byte as Vt3ReportText gives it.
void WriteVt3Report(zor::ReportStream& out, const TestRun& run, const pc::DateTime& at);

}  // namespace vt3
