// What the companion tables beside a data directory's Vt3.dbf hold, read back as a reader of
// the files would.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"

namespace vt3test {

struct StoredCompanions {
  std::vector<std::optional<core::BlankCompanion>> blanks;  // by record, each with its items
  std::size_t blankRows = 0;  // the whole rows of each table, counted or not
  std::size_t itemRows = 0;
  bool counted = true;  // each table's header counts all its whole rows
};

// The rows of a companion table at `path`; none for a table that is not there.
inline std::size_t CompanionRows(const std::string& path, std::span<const zor::DbfField> fields,
                                 bool& counted) {
  zor::DbfTable table;
  const zor::DbfLayout layout{zor::DbfHeaderLength(fields), zor::DbfRecordLength(fields)};
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return 0;
  }
  const std::size_t held = zor::DbfRecordsHeld(table);
  counted = counted && held == table.header.recordCount;
  zor::DbfClose(table);
  return held;
}

inline StoredCompanions ReadStored(const std::string& dataDir) {
  StoredCompanions stored;
  const std::string path = dataDir + vt3::kResultsFileName;
  zor::DbfTable table;
  if (zor::DbfOpen(path, vt3::kResultLayout, zor::DbfAccess::kRead, table) ==
      zor::DbfOpenResult::kOk) {
    stored.blanks = core::ReadCompanions(table);
    for (std::optional<core::BlankCompanion>& blank : stored.blanks) {
      if (blank) blank->items = core::ReadItems(table, blank->id);
    }
    zor::DbfClose(table);
  }
  stored.blankRows =
      CompanionRows(core::CompanionBlanksPath(path), core::kCompanionFields, stored.counted);
  stored.itemRows =
      CompanionRows(core::CompanionItemsPath(path), core::kItemFields, stored.counted);
  return stored;
}

}  // namespace vt3test
