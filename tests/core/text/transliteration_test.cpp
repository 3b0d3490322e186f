/*
 * Checks the Latin spelling of CP866 text: whole alphabets against a fixed string, then each of
 * the 256 codes by itself, sorted by its Unicode glyph into those that have a spelling and those
 * that become an underscore.
 */
#include "core/text/transliteration.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "platform/base/cp866.h"

namespace {

TEST(Transliteration, EveryRussianLetterInEitherCase) {
  // Both cases give small letters. The hard and soft signs add nothing, so "shch" is followed
  // directly by the "y" of ы.
  const std::string latin = "abvgdeezhziyklmnoprstufkhtschshshchyeyuya";
  EXPECT_EQ(zor::Transliterate("АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"_cp), latin);
  EXPECT_EQ(zor::Transliterate("абвгдеёжзийклмнопрстуфхцчшщъыьэюя"_cp), latin);
  EXPECT_EQ(zor::Transliterate("ЄєЇїЎў"_cp), "yeyeyiyiuu");
}

TEST(Transliteration, LatinDigitsAndHyphenStayAndNothingElseDoes) {
  EXPECT_EQ(zor::Transliterate("McKay-2"), "mckay-2");
  for (std::size_t c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    const bool kept =
        (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-';
    const char32_t glyph = pc::kCp866Glyph[c];
    const bool russian = (glyph >= U'А' && glyph <= U'я') || glyph == U'Ё' || glyph == U'ё' ||
                         glyph == U'Є' || glyph == U'є' || glyph == U'Ї' || glyph == U'ї' ||
                         glyph == U'Ў' || glyph == U'ў';
    const std::string latin = zor::Transliterate(std::string_view(&byte, 1));
    if (kept || russian) {
      EXPECT_NE(latin, "_") << "code " << c;
      // An empty result passes here too, as the hard and soft signs need.
      EXPECT_EQ(latin.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789-"), std::string::npos)
          << "code " << c;
    } else {
      EXPECT_EQ(latin, "_") << "code " << c;
    }
  }
}

}  // namespace
