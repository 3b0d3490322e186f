// What the PDF report of a blank shows besides its text report.
#pragma once

#include <string>

#include "pdf/charts.h"

namespace psyexport {

struct PdfFacts {
  std::string test;  // the heading's name of the test, UTF-8
  std::string day;   // YYYY-MM-DD, empty for a blank date
  pdf::Chart chart;
};

// A stored date YYYYMMDD as YYYY-MM-DD; empty for a blank one.
std::string PdfDay(const char* field);

}  // namespace psyexport
