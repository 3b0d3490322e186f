// vt3's inventory in a sitting: vt3's instruction and questions exactly as vt3 shows them,
// without its form (the register gives the respondent), the result appended to Vt3.dbf of the
// working folder with its companion rows as vt3 stores it.
#pragma once

#include "core/journal/vt3_journal.h"
#include "psysession/sitting/test_run.h"

namespace sitting {

// A new run, or one its journal takes up again (`found`).
RunEnd RunVt3Test(const core::Respondent& who, const TestRun& run, vt3::FoundJournal* found);

}  // namespace sitting
