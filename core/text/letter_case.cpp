#include "core/text/letter_case.h"

#include <array>
#include <cstddef>

namespace zor {

namespace {

// CP866: А-П 0x80-0x8F and Р-Я 0x90-0x9F, а-п 0xA0-0xAF, р-я 0xE0-0xEF, then Ё ё Є є Ї ї Ў ў
// in pairs from 0xF0.
constexpr std::array<unsigned char, 256> kFolded = [] {
  std::array<unsigned char, 256> t{};
  for (std::size_t c = 0; c < t.size(); ++c) {
    t[c] = static_cast<unsigned char>(c);
  }
  for (std::size_t c = 'A'; c <= 'Z'; ++c) {
    t[c] = static_cast<unsigned char>(c - 'A' + 'a');
  }
  for (std::size_t c = 0x80; c <= 0x8F; ++c) {
    t[c] = static_cast<unsigned char>(c + 0x20);
  }
  for (std::size_t c = 0x90; c <= 0x9F; ++c) {
    t[c] = static_cast<unsigned char>(c + 0x50);
  }
  for (std::size_t c = 0xF2; c <= 0xF7; c += 2) {
    t[c] = static_cast<unsigned char>(c + 1);
  }
  t[0xF0] = t[0xF1] = 0xA5;
  return t;
}();

}  // namespace

char FoldLetter(char c) {
  return static_cast<char>(kFolded[static_cast<unsigned char>(c)]);
}

std::string FoldText(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    c = FoldLetter(c);
  }
  return out;
}

}  // namespace zor
