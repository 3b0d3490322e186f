// A result database opened and held for a change, as the card's deletion and the register's
// correction take it: opened without a hold, so that the hold for the change is the one that
// waits and asks.
#pragma once

#include <string>

#include "core/dbf/dbf_table.h"

namespace core {

enum class HeldOpen {
  kHeld,
  kAbsent,  // no such file
  kBusy,    // another station held it and the wait was given up
  kFailed,  // it could not be opened, read or held
};

// On kHeld the table is open and held: end the hold and close it. Otherwise it is closed.
HeldOpen OpenHeldForChange(const std::string& path, zor::DbfLayout layout,
                           bool (*waitOn)(const zor::DbfTable& table), zor::DbfTable& table);

}  // namespace core
