// The journal of the self-test's store in a sitting, so that a stop between its record in
// kmttest.dbf and its companion rows neither loses the result nor stores it twice: the store
// (blank_store.h) writes its storing record here before the table takes the record, and the
// sitting taken up again finishes it from there, as zor's start finishes a blank's store.
//
// The test's own journal of the sitting (TestJournalStem), with the magic "KMT-JNL1":
//   1 begin    nothing after the time
//   7 storing  as in zor's journals (journal.h): the records the table held before, the
//              record, its companion and item rows; nothing follows it
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/journal/journal.h"

namespace kmt {

bool BeginStoreJournal(const std::string& stem, core::Journal& journal);

// A journal read back as the run whose store FinishStore finishes: one that holds a whole
// storing record is a run to finish; one without is nothing to keep.
core::JournalCheck ReplayStoreJournal(std::span<const std::uint8_t> bytes, zor::ReplayedRun& run,
                                      std::size_t& wholeBytes);

}  // namespace kmt
