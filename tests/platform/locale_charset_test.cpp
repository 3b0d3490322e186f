/*
 * Checks the way from a locale name to text the user's terminal can show: the character set is cut
 * out of the name, sets served by plain UTF-8 are told apart, and other text is converted or
 * refused. ForLocale joins these steps and falls back to the unchanged text.
 */
#include "platform/base/locale_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

TEST(LocaleCharset, TheSetOfALocaleName) {
  EXPECT_EQ(pc::CodesetOfName("ru_RU.KOI8-R"), "KOI8-R");
  EXPECT_EQ(pc::CodesetOfName("ru_RU.CP1251@euro"), "CP1251");
  EXPECT_EQ(pc::CodesetOfName("ru_RU"), "");
  EXPECT_EQ(pc::CodesetOfName("C"), "");
  EXPECT_EQ(pc::CodesetOfName("C.UTF-8"), "UTF-8");
}

TEST(LocaleCharset, SetsSpokenToInUtf8) {
  // An empty set, as "ru_RU" gives above, counts as UTF-8. ANSI_X3.4-1968 is the name glibc
  // reports for the plain C locale.
  for (const char* set : {"", "UTF-8", "utf8", "UTF8", "utf-8", "ANSI_X3.4-1968"}) {
    EXPECT_TRUE(pc::TakenAsUtf8(set)) << set;
  }
  for (const char* set : {"KOI8-R", "CP1251", "ISO-8859-5", "ISO-8859-1", "UTF-16"}) {
    EXPECT_FALSE(pc::TakenAsUtf8(set)) << set;
  }
}

TEST(LocaleCharset, TextInAnotherSetOrNothing) {
  EXPECT_EQ(pc::InCodeset("Ёж и ёлка", "KOI8-R"),
            std::optional<std::string>("\xB3\xD6 \xC9 \xA3\xCC\xCB\xC1"));
  EXPECT_EQ(pc::InCodeset("Ёж", "CP1251"), std::optional<std::string>("\xA8\xE6"));
  EXPECT_EQ(pc::InCodeset("plain", "ISO-8859-1"), std::optional<std::string>("plain"));
  // A letter the set lacks, a set the system does not know, and text that is no UTF-8.
  EXPECT_EQ(pc::InCodeset("Ёж", "ISO-8859-1"), std::nullopt);
  EXPECT_EQ(pc::InCodeset("Ёж", "NO-SUCH-SET"), std::nullopt);
  EXPECT_EQ(pc::InCodeset("\xFF", "KOI8-R"), std::nullopt);
}

TEST(LocaleCharset, TextForTheUsersLocale) {
  const char* saved = std::getenv("LC_ALL");
  // Copied because setenv may invalidate the pointer that getenv returned.
  std::string kept = saved != nullptr ? saved : "";
  setenv("LC_ALL", "ru_RU.KOI8-R", 1);
  EXPECT_EQ(pc::ForLocale("Ёж"), "\xB3\xD6");
  setenv("LC_ALL", "de_DE.ISO-8859-1", 1);
  EXPECT_EQ(pc::ForLocale("Ёж"), "Ёж");  // cannot be shown there: left as it is
  setenv("LC_ALL", "C.UTF-8", 1);
  EXPECT_EQ(pc::ForLocale("Ёж"), "Ёж");
  // Unset and empty are different states, so each is put back as it was.
  if (saved != nullptr) {
    setenv("LC_ALL", kept.c_str(), 1);
  } else {
    unsetenv("LC_ALL");
  }
}

}  // namespace
