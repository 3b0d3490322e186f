// The form of the respondent's personal data that starts every blank, and the Leary form in
// which one person rates another.
#pragma once

#include <string_view>

#include "core/journal/journal.h"
#include "core/records/blank_records.h"

namespace zor {

// What a form opens on: a new blank; a blank read from the database (corrected), whose check
// comes first; or a blank as a journal recorded it halfway, shown as it was, without the check.
enum class FormStart { kNew, kStored, kResumed };

// Returns whether the form was abandoned; the blank changes only when it was not. Every field
// the user leaves changed goes to the journal (null: none), and so do the values that pass.
bool FillPersonalData(FormStart start, YampolskyBlank& blank, Journal* journal = nullptr);
bool FillPersonalData(FormStart start, LuscherBlank& blank, Journal* journal = nullptr);
bool FillLearyPersonalData(FormStart start, LearyBlank& blank, Journal* journal = nullptr);

// A date field's text DD.MM.YY is left wholly blank or is a real calendar date, its century
// taken as the databases store it.
bool IsBlankOrRealDate(std::string_view text);

}  // namespace zor
