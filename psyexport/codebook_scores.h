// The scores of a table as an analyst cites them, <test>.scores.csv: for each score column
// the items and keys that form it, how it is counted, and the norms behind it, each read from
// the core's scoring itself.
#pragma once

#include <string>

#include "psyexport/table.h"

namespace psyexport {

// The file's text; empty for a table without scores described.
std::string ScoresCsv(const Table& table);

// The norm table of Leary's DOM and LOV, leary.norms.csv: a row per raw value, its normalised
// value in each column n0-n11 (which column a blank takes, its scores file says).
std::string LearyNormsCsv();

}  // namespace psyexport
