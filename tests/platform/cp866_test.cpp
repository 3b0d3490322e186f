/*
 * Checks the conversion between UTF-8 and CP866: literals at compile time, single codes there and
 * back through their glyphs, and characters that CP866 lacks.
 */
#include "platform/base/cp866.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp866, LiteralsConvertAtCompileTime) {
  constexpr std::string_view hello = "Привет, мир!"_cp;
  static_assert(hello.size() == 12);
  static_assert(static_cast<unsigned char>(hello[0]) == 0x8F);  // П
  static_assert(static_cast<unsigned char>(hello[1]) == 0xE0);  // р
  // The converted literal is followed by a zero byte outside the view's size.
  EXPECT_EQ(hello.data()[hello.size()], '\0');
  constexpr std::string_view arrows = "↑↓→←═║№"_cp;
  EXPECT_EQ(arrows, std::string_view("\x18\x19\x1A\x1B\xCD\xBA\xFC"));
}

TEST(Cp866, RoundTripOfEveryCodeThroughItsGlyph) {
  for (int code = 1; code < 256; ++code) {
    std::string one(1, static_cast<char>(code));
    std::string glyph = pc::GlyphsToUtf8(one);
    auto back = pc::ToCp866Strict(glyph);
    ASSERT_TRUE(back.has_value()) << code;
    if (code == 0x20) continue;
    EXPECT_EQ(*back, one) << "code " << code;
  }
}

TEST(Cp866, CharactersWithoutAFormAreRefused) {
  // One character without a form refuses the whole string, although ё has one.
  EXPECT_FALSE(pc::ToCp866Strict("«ё»").has_value());
  EXPECT_EQ(pc::ToCp866("a«b"), "a?b");
  EXPECT_EQ(pc::ToCp866("\xFF\xFEz"), "??z");  // malformed UTF-8
}

}  // namespace
