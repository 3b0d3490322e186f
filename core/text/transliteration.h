// Russian text in Latin letters, for names that must stay ASCII: a print queue turns any other
// byte of a job's title into escapes in the file name it makes of it.
#pragma once

#include <string>
#include <string_view>

namespace zor {

// The CP866 text in small Latin letters: Cyrillic letters by the usual spelling (ж zh, х kh,
// щ shch, ю yu, ё as е), ъ and ь dropped, Latin letters in small case, digits and '-' as
// they are; every other byte, one a file name should not hold, becomes '_'.
std::string Transliterate(std::string_view cp866);

}  // namespace zor
