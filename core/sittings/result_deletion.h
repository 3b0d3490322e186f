// Deleting one result that a sitting stored, as its own program deletes a blank: the record
// flagged and its database packed with its companion tables; then the blank's row in
// sittings.dbf flagged and that table packed, so that no table lists it as stored. A journal on
// the disk before the first change names the blank, so that a deletion cut short is finished
// at the next start: each step finds what the one before it left, and does nothing twice.
//
// deletion.jnl, or deletion-2.jnl, ... (run_journal.h), with the magic "DEL-JNL1" and a single
// record, its payload after the calendar time (8 bytes):
//   1 begin  the test (1 byte, as batteries.h numbers them), the blank's identity (text)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/run_journal.h"
#include "core/sittings/batteries.h"

namespace core {

inline constexpr const char* kDeletionJournalStem = "deletion";

enum class ResultDelete {
  kDeleted,
  kAbsent,  // nothing of the blank in the table: deleted before, or never there
  kBusy,    // another station held the table and the wait was given up
  kFailed,  // the table could not be opened, read or packed; it is as it was
};

using DeleteWaitOn = bool (*)(const zor::DbfTable& table);

// The live record of the database whose companion row holds `blankId`, flagged and packed out
// with its rows; a pack that fails leaves the record live again.
ResultDelete EraseBlank(const std::string& path, zor::DbfLayout layout, std::string_view blankId,
                        DeleteWaitOn waitOn);
// Every row of the sittings table `path` that lists the blank, flagged and packed out.
ResultDelete UnlistBlank(const std::string& path, std::string_view blankId, DeleteWaitOn waitOn);

// The steps of a deletion, so that a test can stop before each.
enum class DeletionStep { kErase, kUnlist };
// Called before each step (nullptr: nothing).
void SetDeletionStepHook(void (*hook)(DeletionStep step));
void DeletionStepReached(DeletionStep step);

struct PendingDeletion {
  SittingTest test = SittingTest::kYampolsky;
  std::string blank;
};

bool BeginDeletionJournal(const PendingDeletion& deletion, Journal& journal);
JournalCheck ReplayDeletionJournal(std::span<const std::uint8_t> bytes, PendingDeletion& deletion,
                                   std::size_t& wholeBytes);
// Every deletion journal of the working folder that no other station holds.
std::vector<FoundJournal<PendingDeletion>> TakePendingDeletions();

}  // namespace core
