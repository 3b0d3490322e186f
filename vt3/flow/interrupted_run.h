// The test runs that a crash or a closed terminal left unfinished in the data directory,
// offered at the start, also under /AUTO: the window names the respondent, so that the next
// person of a batch is never handed someone else's half-finished test.
#pragma once

#include <string>

#include "vt3/flow/run_state.h"

namespace vt3 {

// Each journal that no running program holds, until one run is taken up: a store it had
// begun is finished; a run is offered with its respondent and answers, and goes on where it
// stopped (+) or is set aside under a dated name (- and +); a journal that cannot be read is
// set aside. Returns whether a test run was finished, its results in `run`, and sets
// `inJournal` when they could not be stored and wait in the journal again. Draws nothing when
// there is no journal.
bool TakeUpInterruptedRun(const std::string& dataDir, TestRun& run, bool& inJournal);

}  // namespace vt3
