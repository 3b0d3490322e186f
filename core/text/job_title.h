// The title of a printed report's job. A PDF queue makes the file's name of it, so it is
// ASCII that a file name can hold, and tells the reports of a class apart.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// The respondent as surname and initials, the test and the date: "Ivanov_I_I-yampolsky-
// 2027-01-03". `fullName` is CP866, its words apart by blanks; `test` is ASCII; `dbfDate` is
// YYYYMMDD and left out unless it names a day of the calendar, as a name that has no letters
// is.
std::string JobTitle(std::string_view fullName, std::string_view test, std::string_view dbfDate);

}  // namespace zor
