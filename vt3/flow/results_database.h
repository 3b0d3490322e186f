// The append of a test run to Vt3.dbf, with the program's own answers to the user: the
// question whether to wait on a busy file, and the end with the I/O error.
#pragma once

#include <string>

#include "core/records/companions.h"
#include "core/records/vt3_run.h"

namespace vt3 {

// Appends the last test run to dataDir + "Vt3.dbf", creating the file when it is missing.
// A lock not granted within core::kLockPatienceMs asks on the screen whether to wait on; when
// the answer is no, the result is not stored, false comes back and the run goes on. Any other
// failure ends the program with the I/O error, the file as it was. The result's companion rows
// go beside it unless `blank` has no identity.
bool AppendResult(const std::string& dataDir, const TestRun& run,
                  const core::BlankCompanion& blank = {});
// The same for a store a journal had begun with `first` records in the table: a record of
// the result stored since is not appended again (FinishRunRecord).
bool FinishResult(const std::string& dataDir, std::uint32_t first, const TestRun& run,
                  const core::BlankCompanion& blank);

}  // namespace vt3
