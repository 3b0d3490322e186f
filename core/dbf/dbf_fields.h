// The field descriptors of a dBase III file: what lets any database program read the records
// by their fields, and what tells a file of one layout from another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/dbf/dbf_table.h"

namespace zor {

struct DbfField {
  const char* name;  // at most 10 characters
  char type;         // 'C' character, 'D' date YYYYMMDD, 'N' number
  std::uint8_t length;
};

inline constexpr std::size_t kDbfDescriptorSize = 32;
inline constexpr std::uint8_t kDbfHeadTerminator = 0x0D;
// The records' text is in code page 866.
inline constexpr std::uint8_t kDbfCodePage866 = 0x26;

// Whether each descriptor holds the field's offset in the record (bytes 12-15), as some
// writers give it, or leaves it zero.
enum class DbfFieldOffsets { kLeftOut, kWritten };

// The header length of a database with the fields: 32 bytes, a 32-byte descriptor per field
// and the terminator.
constexpr std::uint16_t DbfHeaderLength(std::span<const DbfField> fields) {
  return static_cast<std::uint16_t>(kDbfDescriptorSize * (fields.size() + 1) + 1);
}
// The record length: the deletion flag and the fields.
constexpr std::uint16_t DbfRecordLength(std::span<const DbfField> fields) {
  std::uint16_t length = 1;
  for (const DbfField& f : fields) {
    length = static_cast<std::uint16_t>(length + f.length);
  }
  return length;
}

// The head of a file with the fields: the 32-byte header (the fields' lengths in it, the
// count and date as given, code page 866), one descriptor per field and the terminator.
std::string DbfHeadBytes(std::span<const DbfField> fields, DbfHeader header,
                         DbfFieldOffsets offsets);

// A database with the fields and no records, dated as given: its head and the end marker.
std::string MakeEmptyDbf(std::span<const DbfField> fields, int year, int month, int day);

// Whether `head`, the first header length bytes of a file, is a well-formed dBase III head of
// records of `recordLength`: the 32 header bytes giving both lengths, one descriptor or more,
// the terminator (possibly followed by a 0x00, as some writers put it), and descriptors whose
// lengths add up to the record less its deletion flag.
bool IsWellFormedHead(std::span<const std::uint8_t> head, std::uint16_t recordLength);

// Whether a descriptor names the field with its type and length, and its offset in the record.
bool DescribesField(std::span<const std::uint8_t, kDbfDescriptorSize> descriptor,
                    const DbfField& field, std::uint32_t offset);

}  // namespace zor
