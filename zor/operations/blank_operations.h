// The operations on a test's blank database. Each opens the file, does its work and closes it
// again; after every change the file is packed, so between operations it holds live records
// only. Failures are shown in windows; the result says whether the file could be opened.
#pragma once

#include <cstdint>

#include "core/dbf/dbf_table.h"
#include "core/journal/journal.h"
#include "core/records/test_kind.h"
#include "zor/storage/blank_list.h"

namespace zor {

// Fills in a new blank and stores it. The simple test run shows the instruction first and
// the results after the blank is stored.
bool AddBlank(TestKind test, bool simpleMode);
// Lists the test's blanks; the one chosen is corrected and stored anew at the end.
bool CorrectBlank(TestKind test);

// A run left unfinished, taken up again from its journal where it stopped: an add (a simple
// run shows its results) or a correction, which is set aside when its stored blank is gone.
bool ResumeAdd(FoundJournal& found);
bool ResumeCorrection(FoundJournal& found);
// A run whose journal had begun to store its blank: the store is finished, and a simple
// run's results are shown. A store that fails again keeps the journal for the next start.
void FinishInterruptedStore(FoundJournal& found);
// Lists the test's blanks, and deletes the marked ones, or the one under the cursor.
bool DeleteBlanks(TestKind test);

// Lists the test's blanks and shows the results of the one chosen; the Leary test scores
// the marked blanks as a group.
bool AnalyseBlanks(TestKind test);

// Width of a Leary list line: kind, both names cut to 25, the dates and the sex.
inline constexpr std::size_t kLearyLineWidth = 76;

// The list line of a Leary record.
void BuildLearyBlankLine(const char* record, char* line);

// The list of a Leary database, under a wait window; failures are shown on row 5. Returns
// the number of lines built.
std::uint32_t LoadLearyBlankList(DbfTable& table, BlankList& list);

}  // namespace zor
