// The report of a result of the communicability self-test as psyexport writes it: the
// respondent, the score and its band, and the band's text as the self-test shows it.
#pragma once

#include <string>

#include "core/reports/report_stream.h"
#include "core/scoring/kmt_scoring.h"

namespace kmt {

// What the report names: CP866, the dates YYYYMMDD or empty.
struct ReportFacts {
  std::string fullName;
  std::string birthDate;
  std::string fillDate;
  CommScore score = 0;
};

// The band's number 1-6 in the order of the self-test's table.
int BandNumber(CommScore score);

// The report after its first line end, up to its closing form feed.
void WriteKmtReport(zor::ReportStream& out, const ReportFacts& facts);

}  // namespace kmt
