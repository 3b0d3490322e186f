// No Latin letter stands for a Cyrillic one in what the programs ship: a word is in one
// script, and a lone Latin letter between Russian words is not the preposition it looks like.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/cp866.h"
#include "tests/texts/shipped_texts.h"

namespace {

// Key sets and labels that mix the scripts on purpose.
constexpr std::string_view kMixedOnPurpose[] = {
    "МмMmVv"_cp,  // the answers the respondent form takes for "male"
    "РангZг"_cp,  // a column label of the Yampolsky results: rank by Z
};

// Lowercase Latin letters that look like the Russian one-letter words а, с, о, к.
constexpr std::string_view kLookAlikes = "acok";

bool Mixed(std::string_view word) {
  bool latin = false;
  bool cyrillic = false;
  for (char c : word) {
    latin = latin || texts::ScriptOf(c) == texts::Script::kLatin;
    cyrillic = cyrillic || texts::ScriptOf(c) == texts::Script::kCyrillic;
  }
  return latin && cyrillic;
}

bool Cyrillic(std::string_view word) {
  return !word.empty() && texts::ScriptOf(word.front()) == texts::Script::kCyrillic;
}

// What is wrong with a line, or nothing.
std::vector<std::string> Faults(std::string_view line) {
  std::vector<std::string> faults;
  std::vector<std::string_view> words = texts::Words(line);
  for (std::size_t i = 0; i < words.size(); ++i) {
    std::string_view w = words[i];
    if (Mixed(w) && std::find(std::begin(kMixedOnPurpose), std::end(kMixedOnPurpose), w) ==
                        std::end(kMixedOnPurpose)) {
      faults.push_back("mixed scripts in \"" + pc::ToUtf8(w) + "\"");
    }
    bool besideRussian =
        (i > 0 && Cyrillic(words[i - 1])) || (i + 1 < words.size() && Cyrillic(words[i + 1]));
    if (w.size() == 1 && kLookAlikes.find(w.front()) != std::string_view::npos && besideRussian) {
      faults.push_back("a Latin \"" + pc::ToUtf8(w) + "\" among Russian words");
    }
  }
  return faults;
}

TEST(LatinLetters, TheCheckFindsWhatItLooksFor) {
  struct Case {
    const char* line;
    std::size_t faults;
  };
  const Case cases[] = {
      {"Cуществующее положение", 1},  // Latin C
      {"с этим ключом", 0},           // Cyrillic с
      {"c этим ключом", 1},           // Latin c
      {"ответ Y (да), N (нет)", 0},   // key names
      {"(y/n/s)", 0},                 // key names
      {"A внушающий почтение", 0},    // a sector code
      {"1.10Семейные конфликты", 0},  // a digit is no letter
      {"МмMmVv", 0},                  // a key set
      {"РангZг", 0},                  // a label
      {"Рaнг", 1},                    // Latin a inside
      {"zor.ini и tyatest.dbf", 0},   // file names
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Faults(pc::ToCp866(c.line)).size(), c.faults) << c.line;
  }
}

TEST(LatinLetters, NoneStandsForACyrillicLetterInAnyShippedText) {
  std::vector<texts::TextLine> lines = texts::ShippedTexts(SOURCE_ROOT);
  // The gathering reaches every kind of source.
  for (const char* from : {"data/tyaques.txt", "data/luscomm.txt", "data/vt3.int", "man/ru/",
                           "zor/", "vt3/", "kmt/", "core/"}) {
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const texts::TextLine& l) {
                              return l.where.starts_with(from) && !texts::Words(l.text).empty();
                            }))
        << "no text read from " << from;
  }
  for (const texts::TextLine& l : lines) {
    for (const std::string& fault : Faults(l.text)) {
      ADD_FAILURE() << l.where << ": " << fault << ": " << pc::ToUtf8(l.text);
    }
  }
}

TEST(ShippedTexts, LiteralsAreReadWithoutCommentsAndEscapes) {
  std::vector<texts::TextLine> got = texts::StringLiterals(
      "// \"not this\"\n"
      "auto a = \"Первая\\n строка\"_cp;  /* \"nor\n this\" */\n"
      "char q = '\"';\n"
      "auto b = \"say \\\"hi\\\"\";\n",
      "f.cpp");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].where, "f.cpp:2");
  EXPECT_EQ(pc::ToUtf8(got[0].text), "Первая  строка");
  EXPECT_EQ(got[1].where, "f.cpp:5");
  EXPECT_EQ(got[1].text, "say \"hi\"");
}

}  // namespace
