// CSV of RFC 4180 in UTF-8: the header row of the column names, then one line per row; and
// the codebook of a table.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "psyexport/table.h"

namespace psyexport {

// Rows gather in a buffer that is written out in large blocks.
struct CsvWriter {
  std::FILE* file = nullptr;
  std::string buffer;
  bool failed = false;
};

// The field, quoted when it holds a comma, a quote or a line end; quotes doubled inside.
void AppendField(std::string& out, std::string_view text);

void WriteHeader(CsvWriter& csv, const Table& table);
void WriteRow(CsvWriter& csv, const Table& table, const Row& row);
// Writes out what the buffer holds; false when any write has failed.
bool FlushCsv(CsvWriter& csv);

// The codebook: one line per column with its name, its label and what its codes mean.
void WriteCodebook(CsvWriter& csv, const Table& table);

}  // namespace psyexport
