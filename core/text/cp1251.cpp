#include "core/text/cp1251.h"

#include <array>

namespace zor {

namespace {

// 0x80-0xBF; from 0xC0 on the set holds А-я in order.
// clang-format off
constexpr std::array<char32_t, 64> kHigh = {
    U'Ђ', U'Ѓ', U'‚', U'ѓ', U'„', U'…', U'†', U'‡', U'€', U'‰', U'Љ', U'‹', U'Њ', U'Ќ', U'Ћ', U'Џ',
    U'ђ', U'‘', U'’', U'“', U'”', U'•', U'–', U'—', kNoCp1251Char, U'™', U'љ', U'›', U'њ', U'ќ', U'ћ', U'џ',
    U'\u00A0', U'Ў', U'ў', U'Ј', U'¤', U'Ґ', U'¦', U'§', U'Ё', U'©', U'Є', U'«', U'¬', U'\u00AD', U'®', U'Ї',
    U'°', U'±', U'І', U'і', U'ґ', U'µ', U'¶', U'·', U'ё', U'№', U'є', U'»', U'ј', U'Ѕ', U'ѕ', U'ї',
};
// clang-format on

}  // namespace

char32_t Cp1251Char(unsigned char c) {
  if (c < 0x80) return c;
  if (c >= 0xC0) return U'А' + (c - 0xC0);
  return kHigh[c - 0x80U];
}

}  // namespace zor
