/*
 * Makes a row key that does not depend on where the record stands. A blank with an identity uses
 * it; one without is keyed by a hash of its bytes, and NumberCopies must have numbered equal
 * records first, since AppendRowKey only writes the copy it is given.
 */
#include "psyexport/row_key.h"

#include <charconv>

#include "core/dbf/dbf_table.h"

namespace psyexport {

namespace {

// FNV-1a of the record without its deletion flag: the record's own bytes decide, so the key
// of an unchanged blank survives a pack of the database and a correction gives a new one.
std::uint64_t RecordHash(std::string_view record) {
  std::uint64_t h = 14695981039346656037U;
  for (char c : record.substr(1)) {
    // Where char is signed, the cast keeps bytes from 0x80 up from being sign-extended, which
    // would change the key; the product wraps at 64 bits.
    h = (h ^ static_cast<unsigned char>(c)) * 1099511628211U;
  }
  return h;
}

bool HasIdentity(const Row& row, std::size_t idCell) {
  return idCell < row.size && !row.cells[idCell].missing && !row.cells[idCell].text.empty();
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

void NumberCopies(CopyCount& counted, const char* records, std::uint32_t count, std::size_t length,
                  std::string_view companions, std::size_t companionRow,
                  std::vector<std::uint32_t>& copies) {
  copies.assign(count, 1);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::string_view record(records + i * length, length);
    if (companions[i * companionRow] == '\0' &&
        record[0] != static_cast<char>(zor::kDbfDeletedFlag)) {
      // The counter outlives the call, so equal records in later batches go on from the last
      // number: 1, 2, then 3.
      copies[i] = ++counted.seen[RecordHash(record)];
    }
  }
}

void AppendRowKey(std::string& out, std::string_view lead, std::string_view record, const Row& row,
                  std::size_t idCell, std::uint32_t copy) {
  out.append(lead);
  if (HasIdentity(row, idCell)) {
    out.append(row.cells[idCell].text);
  } else {
    constexpr char kHex[] = "0123456789abcdef";
    std::uint64_t h = RecordHash(record);
    char key[17];
    key[0] = 'r';
    // Filled from the last digit back, so leading zeros stay: a hash of 0x2a gives
    // r000000000000002a.
    for (int i = 16; i >= 1; --i) {
      key[i] = kHex[h & 15];
      h >>= 4;
    }
    out.append(key, sizeof key);
  }
  // Room for two commas and the ten digits of the largest copy.
  char number[12];
  number[0] = ',';
  char* end = std::to_chars(number + 1, number + sizeof number - 1, copy).ptr;
  *end++ = ',';
  out.append(number, end);
}

}  // namespace psyexport
