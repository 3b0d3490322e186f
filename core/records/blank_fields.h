// The dBase field descriptors of the three blank databases, from the record layouts. The
// program itself addresses the fields by position; the descriptors let other database programs
// open the files.
#pragma once

#include <array>
#include <cstdint>

#include "core/dbf/dbf_fields.h"
#include "core/records/blank_records.h"

namespace zor {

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

}  // namespace zor
