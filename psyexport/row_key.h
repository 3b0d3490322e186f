// The key of a row on a server that gathers folders: what stays the same for a blank from
// load to load, wherever its record stands in the database.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "psyexport/table.h"

namespace psyexport {

inline constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);

// The cell of the table's blank_id; kNoCell for a table without one.
std::size_t BlankIdCell(const Table& table);

// The row's key and a comma: the blank's identity, or for a blank without one "r" and the 16
// hex digits of a 64-bit hash of its record's bytes without the deletion flag.
void AppendRowKey(std::string& out, std::string_view record, const Row& row, std::size_t idCell);

}  // namespace psyexport
