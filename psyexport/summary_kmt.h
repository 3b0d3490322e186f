// The self-test's results kmttest.dbf as a table for the summary and the PDF reports alone:
// the export's tables stay the four they are.
#pragma once

#include <string>

#include "psyexport/export_tables.h"

namespace psyexport {

// Its absence only means that no sitting gave the self-test in the folder.
TestExport KmtSummaryExport(const std::string& database);

}  // namespace psyexport
