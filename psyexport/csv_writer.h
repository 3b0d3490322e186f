// CSV of RFC 4180 in UTF-8: the header row of the column names, then one line per row; and
// the codebook of a table.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/table.h"

namespace psyexport {

// The field, quoted when it holds a comma, a quote or a line end or begins with one of "=+-@";
// quotes doubled inside.
void AppendField(std::string& out, std::string_view text);

// How the rows of a table are written: the kinds of its columns and the most bytes a row
// can take.
struct CsvLayout {
  std::vector<Kind> kinds;
  std::vector<std::size_t> most;   // of each value
  std::vector<std::size_t> texts;  // the text columns, whose values may exceed their most
  std::size_t mostBytes = 0;       // of the whole line
};
CsvLayout LayoutOf(const Table& table);

// The header line, and a row's line appended to `out`.
void AppendHeader(std::string& out, const Table& table);
void AppendRow(std::string& out, const CsvLayout& layout, const Row& row);

// The codebook: one line per column with its name, its label and what its codes mean.
std::string Codebook(const Table& table);

}  // namespace psyexport
