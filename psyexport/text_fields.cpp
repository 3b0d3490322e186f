#include "psyexport/text_fields.h"

#include <array>
#include <cstring>

#include "core/text/fields.h"
#include "platform/base/cp866.h"

namespace psyexport {

namespace {

// Each CP866 code in UTF-8, as pc::ToUtf8 gives it, but a blank for a control byte, as the
// reports print one. The glyphs of CP866 all lie below U+10000: three bytes at most.
struct Utf8Char {
  std::array<char, 3> bytes;
  std::uint8_t length;
};

constexpr std::array<Utf8Char, 256> kUtf8 = [] {
  std::array<Utf8Char, 256> table{};
  for (std::size_t b = 0; b < table.size(); ++b) {
    const char32_t c = b < 0x80 ? static_cast<char32_t>(b) : pc::kCp866Glyph[b];
    if (pc::IsControlCode(static_cast<unsigned char>(b))) {
      table[b] = {{' '}, 1};
    } else if (c < 0x80) {
      table[b] = {{static_cast<char>(c)}, 1};
    } else if (c < 0x800) {
      table[b] = {{static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))}, 2};
    } else {
      table[b] = {{static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                   static_cast<char>(0x80 | (c & 0x3F))},
                  3};
    }
  }
  return table;
}();

// A byte that the trimming of a text passes over: a blank, or a control byte made one.
bool Trimmed(char c) {
  return c == ' ' || pc::IsControlCode(static_cast<unsigned char>(c));
}

}  // namespace

void PutText(std::string& out, std::string_view cp866) {
  std::size_t first = 0;
  std::size_t last = cp866.size();
  while (first < last && Trimmed(cp866[first])) {
    ++first;
  }
  while (last > first && Trimmed(cp866[last - 1])) {
    --last;
  }
  out.resize(3 * (last - first));
  char* p = out.data();
  for (std::size_t i = first; i < last; ++i) {
    const Utf8Char& c = kUtf8[static_cast<unsigned char>(cp866[i])];
    p[0] = c.bytes[0];
    p[1] = c.bytes[1];
    p[2] = c.bytes[2];
    p += c.length;
  }
  out.resize(static_cast<std::size_t>(p - out.data()));
}

std::string TextOf(std::string_view cp866) {
  std::string text;
  PutText(text, cp866);
  return text;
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
