// The results the sittings stored for a respondent, corrected with the register's data of the
// respondent, each as its own program corrects a blank, under a journal
// (core/sittings/result_correction.h) and with an audit event per blank.
#pragma once

#include <string>
#include <vector>

#include "core/records/respondents.h"
#include "core/sittings/result_correction.h"

namespace sitting {

// The respondent's results listed in sittings.dbf that are still in their databases, in the
// order of their rows.
std::vector<core::BlankToCorrect> StoredResultsOf(const std::string& respondentId);

// After the register took the correction of `was` to `now`: when it changed what the results
// hold and the respondent has any, asks whether to correct them as well, and does on "+".
void OfferResultCorrection(const core::Respondent& was, const core::Respondent& now);

// Finishes the corrections a stop cut short; at the program's start.
void FinishCorrections();

}  // namespace sitting
