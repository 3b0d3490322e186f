/*
 * Opens the table first and takes the hold second, folding both results into one HeldOpen. A table
 * whose hold is refused is closed here.
 */
#include "core/sittings/held_database.h"

#include <cerrno>

namespace core {

HeldOpen OpenHeldForChange(const std::string& path, zor::DbfLayout layout,
                           bool (*waitOn)(const zor::DbfTable& table), zor::DbfTable& table) {
  table.waitOn = waitOn;
  // Cleared so that ENOENT left by an earlier call cannot make another failure look like kAbsent.
  errno = 0;
  switch (zor::DbfOpenUnheld(path, layout, table)) {
    case zor::DbfOpenResult::kOk:
      break;
    case zor::DbfOpenResult::kOpenFailed:
      return errno == ENOENT ? HeldOpen::kAbsent : HeldOpen::kFailed;
    case zor::DbfOpenResult::kReadFailed:
      return HeldOpen::kFailed;
  }
  const zor::DbfHold hold = zor::DbfHoldForChange(table);
  if (hold != zor::DbfHold::kHeld) {
    zor::DbfClose(table);
    return hold == zor::DbfHold::kBusy ? HeldOpen::kBusy : HeldOpen::kFailed;
  }
  return HeldOpen::kHeld;
}

}  // namespace core
