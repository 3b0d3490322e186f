// The character set the locale says the terminal shows. The programs speak UTF-8 to the
// terminal; a locale that names another set is refused, and texts written outside the screen
// (the refusal itself, --help, --version) are given in the set the locale names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pc {

// The character set a locale name carries ("ru_RU.KOI8-R@x" gives "KOI8-R"); empty without.
std::string CodesetOfName(std::string_view name);
// The set of the user's locale (LC_ALL, LC_CTYPE, LANG): from the C library where the
// locale is installed, from its name otherwise; empty when it names none.
std::string LocaleCodeset();
// Whether a terminal of this set can be spoken to in UTF-8: UTF-8 itself, no set at all,
// or the plain ASCII of the C locale (taken to be UTF-8, as nearly all terminals are).
bool TakenAsUtf8(std::string_view codeset);
// UTF-8 text in `codeset`; nothing when the set cannot hold every character of it.
std::optional<std::string> InCodeset(std::string_view utf8, const std::string& codeset);
// UTF-8 text as the locale's terminal shows it: converted where the locale names another
// set that can hold it, as it is otherwise.
std::string ForLocale(std::string_view utf8);

}  // namespace pc
