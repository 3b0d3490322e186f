/*
 * Builds an empty dBase file in memory from a list of fields: the head, a descriptor for each
 * field, the terminator and the end mark.
 */
#include "core/records/blank_fields.h"

#include <cstring>

#include "core/dbf/dbf_table.h"

namespace zor {

namespace {

constexpr std::size_t kDescriptor = 32;

}  // namespace

// One 32-byte block for the head, one per field and a terminator byte: 3 fields give 32 * 4 + 1 =
// 129.
std::uint16_t DbfHeaderLength(std::span<const DbfField> fields) {
  return static_cast<std::uint16_t>(kDescriptor * (fields.size() + 1) + 1);
}

std::string MakeEmptyDbf(std::span<const DbfField> fields, int year, int month, int day) {
  DbfHeader header;
  header.year = static_cast<std::uint8_t>(year - 1900);
  header.month = static_cast<std::uint8_t>(month);
  header.day = static_cast<std::uint8_t>(day);
  header.headerLength = DbfHeaderLength(fields);
  header.recordLength = 1;  // the deletion flag
  for (const DbfField& f : fields) {
    header.recordLength += f.length;
  }

  std::string out(header.headerLength, '\0');
  std::uint8_t head[kDbfHeaderSize];
  EncodeDbfHeader(header, head);
  std::memcpy(out.data(), head, sizeof head);
  // Set after the copy of the head, which could otherwise overwrite it.
  out[29] = static_cast<char>(kDbfCodePage866);
  std::size_t at = kDescriptor;
  for (const DbfField& f : fields) {
    // Copied without its NUL; the zeros the string was filled with follow it.
    std::memcpy(out.data() + at, f.name, std::strlen(f.name));
    out[at + 11] = f.type;
    out[at + 16] = static_cast<char>(f.length);
    at += kDescriptor;
  }
  out[at] = '\x0D';
  out.push_back(static_cast<char>(kDbfEndMarker));
  return out;
}

}  // namespace zor
