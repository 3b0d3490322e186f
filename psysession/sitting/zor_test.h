// zor's three tests in a sitting: the instruction and the answer screens exactly as zor's
// simple run shows them, without the personal form (the register fills the blank) and without
// the results; the blank stored as zor stores it, under its own journal.
#pragma once

#include "core/journal/journal.h"
#include "psysession/sitting/test_run.h"

namespace sitting {

// A new run, or one its journal takes up again (`found`: where the answers stopped, or the store
// the journal had begun).
RunEnd RunZorTest(const core::Respondent& who, const TestRun& run, zor::FoundJournal* found);

}  // namespace sitting
