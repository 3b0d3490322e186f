// One result a sitting stored, deleted as its own program deletes a blank, under a journal
// (core/sittings/result_deletion.h) and with its audit event.
#pragma once

#include <string>

#include "core/sittings/batteries.h"

namespace sitting {

enum class DeleteEnd {
  kDeleted,
  kAbsent,  // neither its database nor sittings.dbf held it any more
  kBusy,    // another station held a table and the wait was given up; nothing changed
  kFailed,  // told on the screen; a deletion begun is finished at the next start
};

// Deletes the result of `test` stored under `blankId` and its row in sittings.dbf; a table
// another station holds is asked about as zor asks.
DeleteEnd DeleteStoredResult(core::SittingTest test, const std::string& blankId);

// Finishes the deletions a stop cut short; at the program's start.
void FinishDeletions();

}  // namespace sitting
