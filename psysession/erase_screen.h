// Erasing a respondent from the card: everything the working folder holds of the person (the
// blanks and their companion rows, the journals, the reports and PDFs, the exports, the
// register entry) listed, asked for with (+/-), removed, and what was removed or left shown.
#pragma once

#include "core/records/respondents.h"

namespace psysession {

// Runs the erasure of `r` while this station holds the respondent; a respondent tested on
// another station is refused with a message. True when the register entry is gone.
bool EraseRespondent(const core::Respondent& r);

}  // namespace psysession
