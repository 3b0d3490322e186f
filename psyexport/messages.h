// What the export tells on standard error, in the locale's character set.
#pragma once

#include <string_view>

namespace psyexport {

// "psyexport: " and the text (UTF-8) as a line of its own.
void Tell(std::string_view text);

}  // namespace psyexport
