// A small table made whole in memory before it is written: the register's tables, whose rows
// are as many as the respondents.
#pragma once

#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "psyexport/export_run.h"
#include "psyexport/table.h"

namespace psyexport {

struct HeldTable {
  Table table;
  std::vector<Row> rows;
  std::deque<std::string> texts;  // what the rows' texts point into; a deque never moves them

  std::string_view Keep(std::string text) { return texts.emplace_back(std::move(text)); }
  // A new empty row with room for a cell per column.
  Row& NewRow() {
    rows.emplace_back(table.columns.size());
    return rows.back();
  }
};

// Its CSV, codebook and SPSS file as `options` ask; false when one was not written (told).
// A CSV written whole adds its table to `written`.
bool WriteHeldTable(const ExportOptions& options, const HeldTable& held,
                    std::vector<Table>* written = nullptr);

}  // namespace psyexport
