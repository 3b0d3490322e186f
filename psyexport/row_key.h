// The key of a row on a server that gathers folders: what stays the same for a blank from
// load to load, wherever its record stands in the database.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "psyexport/table.h"

namespace psyexport {

inline constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);

// The cell of the table's blank_id; kNoCell for a table without one.
std::size_t BlankIdCell(const Table& table);

// Identical blanks without an identity share their key: they are told apart by their copy,
// counted in record order. Only such blanks are counted.
struct CopyCount {
  std::unordered_map<std::uint64_t, std::uint32_t> seen;  // by the record's hash
};

// The copy of each of `count` records of `length` bytes (1 for one with an identity or deleted):
// those whose companion row, of `companionRow` bytes in `companions`, begins with '\0' have none.
void NumberCopies(CopyCount& counted, const char* records, std::uint32_t count, std::size_t length,
                  std::string_view companions, std::size_t companionRow,
                  std::vector<std::uint32_t>& copies);

// `lead`, then the row's key and copy, each followed by a comma: the key the blank's identity,
// or for a blank without one "r" and the 16 hex digits of a 64-bit hash of its record's bytes
// without the deletion flag.
void AppendRowKey(std::string& out, std::string_view lead, std::string_view record, const Row& row,
                  std::size_t idCell, std::uint32_t copy);

}  // namespace psyexport
