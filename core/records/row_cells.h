// The cells of a fixed-width dBase record of our own tables, by a field enum in the order of
// the table's fields.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/records/companions.h"
#include "core/text/fields.h"

namespace core {

template <const auto& kFields, typename Field>
struct RowCells {
  static constexpr auto kOffsets = RowOffsets(kFields);

  static std::size_t At(Field f) { return kOffsets[static_cast<std::size_t>(f)]; }
  static std::size_t Width(Field f) { return kFields[static_cast<std::size_t>(f)].length; }
  static std::string_view Cell(std::string_view record, Field f) {
    return record.substr(At(f), Width(f));
  }
  // The text padded with blanks and cut to the field.
  static void Put(std::string& record, Field f, std::string_view text) {
    zor::PadField(record.data() + At(f), text, Width(f));
  }
};

}  // namespace core
