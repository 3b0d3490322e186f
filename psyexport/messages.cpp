/*
 * Builds the prefixed line in UTF-8, converts it whole and hands it to stderr in one fwrite.
 */
#include "psyexport/messages.h"

#include <cstdio>
#include <string>

#include "platform/base/locale_charset.h"

namespace psyexport {

void Tell(std::string_view text) {
  std::string line = pc::ForLocale("psyexport: " + std::string(text) + "\n");
  std::fwrite(line.data(), 1, line.size(), stderr);
}

}  // namespace psyexport
