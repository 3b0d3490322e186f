#include "psyexport/text_fields.h"

#include <cstring>

#include "platform/cp866.h"
#include "zor/ui/strings.h"

namespace psyexport {

std::string TextOf(std::string_view cp866) {
  std::string kept;
  kept.reserve(cp866.size());
  for (char c : cp866) {
    auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F) {
      kept.push_back(c);
    }
  }
  std::size_t first = kept.find_first_not_of(' ');
  if (first == std::string::npos) {
    return {};
  }
  std::size_t last = kept.find_last_not_of(' ');
  return pc::ToUtf8(std::string_view(kept).substr(first, last - first + 1));
}

std::int32_t DateOf(const char* field) {
  if (field[0] == ' ') {
    return 0;
  }
  std::int32_t value = 0;
  for (int i = 0; i < 8; ++i) {
    value = value * 10 + (field[i] - '0');
  }
  return value;
}

bool IsStoredDate(const char* field) {
  return std::memcmp(field, "        ", 8) == 0 || zor::IsRealDbfDate(field);
}

std::string SafeFileName(std::string_view utf8) {
  std::string name;
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      continue;
    }
    name.push_back(c == '/' || c == ' ' ? '_' : c);
  }
  name.erase(0, name.find_first_not_of('.') == std::string::npos ? name.size()
                                                                 : name.find_first_not_of('.'));
  return name;
}

}  // namespace psyexport
