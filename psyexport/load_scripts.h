// The scripts written beside the CSV tables that read them with their types and apply every
// variable label and value label: load.R for R, load.sps for SPSS and PSPP.
#pragma once

#include <string>
#include <vector>

#include "psyexport/table.h"

namespace psyexport {

// A list `psy` of data frames, one a table: texts and codes as texts, dates as Date, times
// as POSIXct, labels as haven's labelled vectors where haven is installed, else as the
// attributes "label" and "labels".
std::string LoadR(const std::vector<Table>& tables);

// A dataset a table, named as it, read from the folder the syntax runs in.
std::string LoadSps(const std::vector<Table>& tables);

}  // namespace psyexport
