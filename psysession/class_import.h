// The import of a class list into the register: the file's name, the report of the refused
// lines, and the add of the rest once the user agrees.
#pragma once

#include "core/records/respondents.h"

namespace psysession {

// Runs the import against the register as read; true when respondents were added.
bool RunImport(const core::Register& reg);

}  // namespace psysession
