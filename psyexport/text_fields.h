// The fields of the databases as the export writes them: CP866 text as UTF-8 without padding,
// its control bytes blanks as in the reports, stored dates, and names made fit for a file name.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace psyexport {

// CP866 text as UTF-8: each control byte a blank, as the reports print it, and the blanks at
// both ends trimmed.
std::string TextOf(std::string_view cp866);
// The same into `out`, whose room is kept from text to text.
void PutText(std::string& out, std::string_view cp866);

// A stored date YYYYMMDD as the number YYYYMMDD; 0 for a blank date. The field has been
// checked to be one or the other.
std::int32_t DateOf(const char* field);

// Whether the 8 bytes are a real date or all blanks, as the forms store them.
bool IsStoredDate(const char* field);

// A name in UTF-8 as a part of a file name: no "/", no control characters, blanks as "_",
// no leading dot.
std::string SafeFileName(std::string_view utf8);

}  // namespace psyexport
