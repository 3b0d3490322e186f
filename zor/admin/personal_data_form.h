// The form of the respondent's personal data that starts every blank, and the Leary form in
// which one person rates another.
#pragma once

#include <string_view>

#include "zor/storage/blank_records.h"

namespace zor {

// `stored` is a blank read from the database (corrected), otherwise a new one. Returns whether
// the form was abandoned; the blank changes only when it was not.
bool FillPersonalData(bool stored, YampolskyBlank& blank);
bool FillPersonalData(bool stored, LuscherBlank& blank);
bool FillLearyPersonalData(bool stored, LearyBlank& blank);

// A date field's text DD.MM.YY is left wholly blank or is a real calendar date, its century
// taken as the databases store it.
bool IsBlankOrRealDate(std::string_view text);

}  // namespace zor
