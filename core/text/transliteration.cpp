#include "core/text/transliteration.h"

#include <array>

#include "core/text/letter_case.h"

namespace zor {

namespace {

// а to я in the order of the alphabet (CP866 0xA0-0xAF, then 0xE0-0xEF).
constexpr std::array<std::string_view, 32> kRussian = {
    "a", "b", "v", "g", "d", "e",  "zh", "z",  "i",  "y",    "k", "l", "m", "n", "o",  "p",
    "r", "s", "t", "u", "f", "kh", "ts", "ch", "sh", "shch", "",  "y", "",  "e", "yu", "ya",
};
// є ї ў, each the second of a pair from 0xF2.
constexpr std::array<std::string_view, 3> kOthers = {"ye", "yi", "u"};

constexpr char kElsewhere = '_';

void AppendLatin(char c, std::string& out) {
  const auto small = static_cast<unsigned char>(FoldLetter(c));
  if ((small >= 'a' && small <= 'z') || (small >= '0' && small <= '9') || small == '-') {
    out += static_cast<char>(small);
  } else if (small >= 0xA0 && small <= 0xAF) {
    out += kRussian[small - 0xA0];
  } else if (small >= 0xE0 && small <= 0xEF) {
    out += kRussian[small - 0xE0 + 16];
  } else if (small >= 0xF3 && small <= 0xF7 && small % 2 == 1) {
    out += kOthers[(small - 0xF3) / 2];
  } else {
    out += kElsewhere;
  }
}

}  // namespace

std::string Transliterate(std::string_view cp866) {
  std::string out;
  out.reserve(cp866.size() * 2);
  for (char c : cp866) {
    AppendLatin(c, out);
  }
  return out;
}

}  // namespace zor
