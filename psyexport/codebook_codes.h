// The files beside a table's codebook: the codes of every coded column in a long form
// (<test>.codes.csv: variable, code, label), the scores' keys and norms where it has scores.
#pragma once

#include <string>
#include <vector>

#include "psyexport/table.h"

namespace psyexport {

std::string CodesCsv(const Table& table);

// A file beside the codebook: what its name adds to the table's, and its text.
struct BesideFile {
  std::string suffix;  // ".codes.csv"
  std::string text;
};
std::vector<BesideFile> BesideCodebook(const Table& table);

}  // namespace psyexport
