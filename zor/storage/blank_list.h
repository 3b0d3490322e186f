// The list of a Yampolsky or Lüscher database opened under the wait window.
#pragma once

#include <cstdint>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_list.h"

namespace zor {

// The list of a Yampolsky or Lüscher database, under a wait window; failures are written
// to the console. Returns the number of rows.
std::uint32_t LoadBlankList(DbfTable& table, BlankList& list);

}  // namespace zor
