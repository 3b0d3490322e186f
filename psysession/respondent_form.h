// The form of a respondent's data, for an add and for a correction.
#pragma once

#include <string>
#include <string_view>

#include "core/records/respondents.h"

namespace psysession {

// The birth date of the register (YYYYMMDD) as the form shows it, DD.MM.YYYY, and back; a
// date of the form with blanks gives blanks where its digits are missing.
std::string FormDate(std::string_view dbfDate);
std::string DbfDate(std::string_view formDate);

// Edits `r` until the core's checks pass and the user confirms (true), or until the user
// leaves with Esc and confirms that (false, `r` as it was). `title` stands on the frame.
bool EditRespondent(core::Respondent& r, std::string_view title);

}  // namespace psysession
