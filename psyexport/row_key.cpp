#include "psyexport/row_key.h"

#include <cstdint>

namespace psyexport {

namespace {

// FNV-1a: the record's own bytes decide, so the key of an unchanged blank survives a pack of
// the database and a correction gives a new one.
std::uint64_t RecordHash(std::string_view bytes) {
  std::uint64_t h = 14695981039346656037U;
  for (char c : bytes) {
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211U;
  }
  return h;
}

}  // namespace

std::size_t BlankIdCell(const Table& table) {
  for (std::size_t i = 0; i < table.columns.size(); ++i) {
    if (table.columns[i].name == "blank_id") {
      return i;
    }
  }
  return kNoCell;
}

void AppendRowKey(std::string& out, std::string_view record, const Row& row, std::size_t idCell) {
  if (idCell < row.size && !row.cells[idCell].missing && !row.cells[idCell].text.empty()) {
    out.append(row.cells[idCell].text);
    out.push_back(',');
    return;
  }
  constexpr char kHex[] = "0123456789abcdef";
  std::uint64_t h = RecordHash(record.substr(1));
  char key[18];
  key[0] = 'r';
  for (int i = 16; i >= 1; --i) {
    key[i] = kHex[h & 15];
    h >>= 4;
  }
  key[17] = ',';
  out.append(key, sizeof key);
}

}  // namespace psyexport
