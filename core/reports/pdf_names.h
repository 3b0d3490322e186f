// The file names of the PDF reports: Фамилия_И_О-<test>-<YYYY-MM-DD>.pdf, made safe.
#pragma once

#include <set>
#include <string>
#include <string_view>

namespace core {

// At most this many bytes of the surname go into a name.
inline constexpr std::size_t kSurnameBytes = 64;

// The surname and the initials of a full name in UTF-8 joined by "_": letters, digits and "-"
// alone, so no "/", no quote, no control character and no dot; "без_имени" for a name
// without a letter.
std::string PersonPart(std::string_view utf8);

// Every word of a name in UTF-8 joined by "_", under the same rules, each cut to the bytes a
// surname may take; "без_имени" for a name without a letter.
std::string WordsPart(std::string_view utf8);

// The name of the next file, with "-2", "-3"... before ".pdf" when an earlier file of the run
// took it; `taken` remembers the names given. An empty day is left out.
std::string PdfFileName(std::string_view fullName, std::string_view test, std::string_view day,
                        std::set<std::string>& taken);

}  // namespace core
