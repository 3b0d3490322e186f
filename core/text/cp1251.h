// Windows code page 1251, the set of Russian text files that are not UTF-8 (a class list
// saved from a spreadsheet): its bytes as Unicode characters.
#pragma once

namespace zor {

inline constexpr char32_t kNoCp1251Char = 0xFFFFFFFF;

// The character of a byte; kNoCp1251Char for 0x98, which the set leaves empty.
char32_t Cp1251Char(unsigned char c);

}  // namespace zor
