// The personal fields of each test's blank as its journal records them, and a blank put
// together again from what a journal recorded.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "core/journal/journal.h"
#include "core/records/blank_records.h"

namespace zor {

// Names and dates as they stand, the sex 'm' or 'w', the Leary kind of rating '0' or '1'.
std::vector<std::string> JournalFields(const YampolskyBlank& blank);
std::vector<std::string> JournalFields(const LearyBlank& blank);
std::vector<std::string> JournalFields(const LuscherBlank& blank);

// The blank the run had reached: a correction's stored blank or a new one, with the
// recorded personal fields and answers (Lüscher: the cards chosen so far, from the first
// digit on) put in.
void RestoreBlank(const ReplayedRun& run, YampolskyBlank& blank);
void RestoreBlank(const ReplayedRun& run, LearyBlank& blank);
void RestoreBlank(const ReplayedRun& run, LuscherBlank& blank);

// The respondent (the Leary rater) as the form recorded the name, or as the corrected blank
// holds it; trailing blanks dropped, empty before the form recorded anything.
std::string RespondentOf(const ReplayedRun& run);

}  // namespace zor
