// The test run: the form, the instruction, the 57 questions, the scoring and the append to
// the results table; and the frame and corner tag of the test screens.
#pragma once

#include <string>
#include <string_view>

#include "core/journal/vt3_journal.h"
#include "vt3/flow/run_state.h"

namespace vt3 {

// A new test run, its answers journaled in the data directory as they are given. These and
// the stores below return whether the result was not stored and waits in its journal for the
// next start.
bool RunTest(const std::string& dataDir, TestRun& run);
// A run whose respondent is given (no form), journaled under `journalStem`, its result stored
// under the identity `blankId`.
bool RunTestFor(const std::string& dataDir, const std::string& journalStem, TestRun& run,
                std::string_view blankId);
// A run taken up again from its journal: the form where it stopped (the fields done kept),
// then the question after the last one answered (the instruction first when none was); its
// result under `blankId` when one is given.
bool ResumeTest(const std::string& dataDir, TestRun& run, FoundJournal& found,
                std::string_view blankId = {});
// Appends the run's record with its companion rows and retires its journal, after the journal
// has recorded that the store began with what the rows are to hold; a store the journal had
// begun is finished without a second record or row.
bool StoreResult(const std::string& dataDir, const TestRun& run, const core::BlankCompanion& blank,
                 Journal* journal);
bool FinishStore(const std::string& dataDir, const TestRun& run, FoundJournal& found);
// 1 for "Да", 2 for "Нет".
std::int16_t AskYesNo();
void DrawTestFrame();

enum class CornerTag { kInput, kOutput };
void ShowCornerTag(CornerTag kind);

}  // namespace vt3
