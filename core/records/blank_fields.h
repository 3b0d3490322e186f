// The dBase field descriptors of the three blank databases, from the record layouts. The
// program itself addresses the fields by position; the descriptors let other database programs
// open the files.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "core/records/blank_records.h"

namespace zor {

struct DbfField {
  const char* name;  // at most 10 characters
  char type;         // 'C' character, 'D' date YYYYMMDD
  std::uint8_t length;
};

template <class Blank, std::size_t N>
constexpr std::array<DbfField, N> DbfFieldsOf(const RecordField<Blank> (&layout)[N]) {
  std::array<DbfField, N> fields{};
  for (std::size_t i = 0; i < N; ++i) {
    fields[i] = {layout[i].dbfName, layout[i].form == FieldForm::kDate ? 'D' : 'C',
                 static_cast<std::uint8_t>(layout[i].width)};
  }
  return fields;
}

inline constexpr std::array kYampolskyFields = DbfFieldsOf(kYampolskyRecord);
inline constexpr std::array kLearyFields = DbfFieldsOf(kLearyRecord);
inline constexpr std::array kLuscherFields = DbfFieldsOf(kLuscherRecord);

// Language driver byte of the header: the records' text is in code page 866.
inline constexpr std::uint8_t kDbfCodePage866 = 0x26;

// The header length of a database with the fields: 32 bytes, a 32-byte descriptor per field
// and the terminator.
std::uint16_t DbfHeaderLength(std::span<const DbfField> fields);

// A database with the fields and no records, dated as given: the header, one descriptor per
// field, the terminator 0x0D and the end marker.
std::string MakeEmptyDbf(std::span<const DbfField> fields, int year, int month, int day);

}  // namespace zor
