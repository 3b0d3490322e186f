// A respondent's card: the data the register holds of one person and the tests taken.
#pragma once

#include "core/records/respondents.h"
#include "zor/ui/screen.h"

namespace psysession {

// Shows the card until Esc, Enter or F4 (correct), which it returns, or until F8 has erased
// the respondent, when it returns F8; the screen under it comes back.
zor::KeyCode ShowCard(const core::Respondent& r);

}  // namespace psysession
