// Erasing a person's records from a database for good: flagged, packed with the companion
// tables, and the backups the packs keep removed, so that no byte of the records stays in the
// folder. Each step can be taken again: a stop anywhere leaves what the next count finds.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/dbf/dbf_table.h"

namespace core {

// Whether a record (its deletion flag first) is one to erase.
using ErasedRecord = std::function<bool(std::string_view record)>;

struct ErasureCount {
  std::uint32_t live = 0;     // live records of the database
  std::uint32_t earlier = 0;  // records already flagged, and those its backup holds
};

// The records of the database at `path` that `erased` takes, live or flagged, and those of its
// backup, each given to `each` when there is one. A file that is missing holds none; false
// when one cannot be read.
bool CountErased(const std::string& path, zor::DbfLayout layout, const ErasedRecord& erased,
                 ErasureCount& count,
                 const std::function<void(std::string_view record)>& each = nullptr);

// The steps of an erasure, so that a test can stop at each.
enum class EraseStep { kFlag, kPack, kCompanionBackups, kBackup };
// Called before each step (nullptr: nothing).
void SetEraseStepHook(void (*hook)(EraseStep step));

// Flags every record `erased` takes and packs the database with its companions, then removes
// the backups: the companions' first and the database's last, so that a stop before the end
// leaves a backup that the next count finds. 0, or the errno of the step that failed.
int EraseRecords(const std::string& path, zor::DbfLayout layout, const ErasedRecord& erased);

}  // namespace core
