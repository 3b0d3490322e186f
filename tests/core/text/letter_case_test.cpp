#include "core/text/letter_case.h"

#include <gtest/gtest.h>

#include <cstddef>

#include "platform/base/cp866.h"

namespace {

// The small letter of a character by Unicode's Latin and Cyrillic ranges, ё as е.
char32_t Small(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= U'А' && c <= U'Я')) return c + 0x20;
  if (c >= U'Ѐ' && c <= U'Џ') c += 0x50;
  return c == U'ё' ? U'е' : c;
}

TEST(LetterCase, EveryCodeFoldsToTheSmallLetterOfItsCharacter) {
  for (std::size_t c = 0; c < 256; ++c) {
    const auto folded = static_cast<unsigned char>(zor::FoldLetter(static_cast<char>(c)));
    EXPECT_EQ(pc::kCp866Glyph[folded], Small(pc::kCp866Glyph[c])) << "code " << c;
  }
  EXPECT_EQ(zor::FoldText("ЁЛКИН Ёж ёлка"_cp), "елкин еж елка"_cp);
}

}  // namespace
