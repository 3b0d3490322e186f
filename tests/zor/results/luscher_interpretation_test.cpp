/*
 * Checks how an order of eight colour cards becomes pair numbers, the choice code and the
 * interpretation text. An order gives five pairs: its cards taken two by two, then the first card
 * with the last. The fixture builds the comment lines on a headless screen at a given user level
 * and hands them back as UTF-8, while the pair numbers, the code and the text numbers are checked
 * without screen or bank.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/scoring/luscher_scoring.h"
#include "luscher_fixture.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/temp_folder.h"
#include "zor/results/luscher_results.h"
#include "zor/settings/settings.h"

namespace {

namespace key = pc::key;

// The expected numbers equal 7a + b, less 1 when b is greater than a, because a pair of equal
// colours takes no number. So (1,0) is 7, (1,2) is 7 + 2 - 1 = 8 and (7,6) is 55.
TEST(PairIndex, NumbersTheOrderedPairsOfDifferentColours) {
  int expected = 0;
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < 8; ++b) {
      if (a != b) {
        EXPECT_EQ(zor::PairIndex(a, b), expected++) << a << "," << b;
      }
    }
  }
  EXPECT_EQ(expected, 56);
  const std::pair<int, int> ends[] = {{0, 1}, {0, 7}, {1, 0}, {1, 2}, {7, 6}};
  const int numbers[] = {0, 6, 7, 8, 55};
  for (std::size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(zor::PairIndex(ends[k].first, ends[k].second), numbers[k]);
  }
}

TEST(ChoiceCode, FillsTheFivePairsFromTheCardOrder) {
  struct Case {
    const char* order;
    std::string code;
  };
  const Case cases[] = {
      {"01234567", " +0+1 x2x3 =4=5 -6-7 +0-7 "},
      {"76543210", " +7+6 x5x4 =3=2 -1-0 +7-0 "},
      {"31405276", " +3+1 x4x0 =5=2 -7-6 +3-6 "},
  };
  for (const Case& c : cases) {
    std::string code = zor::FormatChoiceCode(lustest::Blank(c.order));
    EXPECT_EQ(code, c.code);
    // A leading blank, five pairs of four characters, four blanks between them and a closing
    // blank: 1 + 20 + 4 + 1 = 26.
    EXPECT_EQ(code.size(), 26U);
  }
}

class LuscherComments : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_;

  static std::vector<std::string> Build(const char* order, int level,
                                        const headless::Script& script = {}) {
    zortest::StartScreen(script);
    zortest::ArmGlimpse();
    zor::settings.userLevel = static_cast<std::uint8_t>(level);
    zor::CommentLines lines;
    int count = zor::BuildLuscherComments(lustest::Blank(order), lines);
    EXPECT_EQ(count, static_cast<int>(lines.size()));
    std::vector<std::string> utf8;
    for (const std::string& line : lines) {
      utf8.push_back(pc::ToUtf8(line));
    }
    return utf8;
  }

  // The non-expert text: each block an empty line and its text.
  static std::vector<std::string> Blocks(std::initializer_list<int> texts) {
    std::vector<std::string> lines;
    for (int k : texts) {
      lines.emplace_back();
      // A negative number stands for a pair without a text; its block still gives the empty line.
      if (k >= 0) {
        lines.push_back(lustest::TextLine(k, 0));
      }
    }
    return lines;
  }
};

// Each pair of the order has its own 56 texts, starting at 0, 56, 112, 168 and 224. In 01234567
// the second pair is (2,3), number 14 + 3 - 1 = 16, so its text is 56 + 16 = 72.
TEST_F(LuscherComments, EachPairPicksItsTextInItsRange) {
  lustest::WriteBank();
  EXPECT_EQ(Build("01234567", 0), Blocks({0, 72, 144, 216, 230}));
  EXPECT_EQ(Build("76543210", 0), Blocks({55, 95, 135, 175, 273}));
  EXPECT_EQ(Build("31405276", 0), Blocks({22, 56 + 28, 112 + 37, 168 + 55, 224 + 26}));
}

TEST_F(LuscherComments, ExpertBlocksCarryTheirHeadings) {
  lustest::WriteBank();
  std::vector<std::string> lines = Build("01234567", 1);
  ASSERT_EQ(lines.size(), 25U);
  const int texts[] = {0, 72, 144, 216, 230};
  // An expert block has five lines: an empty one, two heading lines padded to 65 columns, an empty
  // one and the text. The width is counted in CP866, where a Cyrillic letter is one byte.
  for (std::size_t b = 0; b < 5; ++b) {
    EXPECT_EQ(lines[5 * b], "");
    EXPECT_EQ(pc::ToCp866(lines[5 * b + 1]).size(), 65U);
    EXPECT_EQ(pc::ToCp866(lines[5 * b + 2]).size(), 65U);
    EXPECT_EQ(lines[5 * b + 3], "");
    EXPECT_EQ(lines[5 * b + 4], lustest::TextLine(texts[b], 0));
  }
  EXPECT_EQ(lines[1], "      Желаемые цели (или поведение, продиктованное               ");
  EXPECT_EQ(lines[7], "          уместное при данном положении вещей.                   ");
  // The headings of blocks 2 and 3 begin with the Cyrillic С.
  EXPECT_EQ(lines[6], "         Существующее положение вещей; поведение,                ");
  EXPECT_EQ(lines[11], "         Сдерживаемые свойства, или поведение,                   ");
  EXPECT_EQ(lines[16], "          Отрицаемые или подавляемые свойства,                   ");
  EXPECT_EQ(lines[21], "                Актуальные  проблемы.                            ");
  EXPECT_EQ(lines[22], std::string(65, ' '));
}

TEST_F(LuscherComments, MissingBankIsToldAndGivesNoLines) {
  // No bank is written in this test, and Enter answers the message. The rows are joined below so
  // that the message may stand on any of rows 2 to 7.
  headless::Script script;
  script.Key(key::kEnter);
  std::vector<std::string> lines = Build("01234567", 1, script);
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(headless::ScriptDone());
  std::string shown;
  for (int r = 2; r < 8; ++r) {
    shown += zortest::GlimpseSpan(r, 0, 80);
  }
  EXPECT_NE(shown.find("Ошибка при открытии файла текстов (LUSCOMM.MBT)."), std::string::npos);
}

TEST_F(LuscherComments, PairsOfADamagedOrderThatAreNotTwoColoursGetNoText) {
  lustest::WriteBank();
  // Two blanks, or 7 with 7, make no pair, yet the first 0 with the last 7 still gives 224 + 6 =
  // 230. In the next order 8 is not a colour and stands first, so it takes away both the first
  // text and the fifth.
  EXPECT_EQ(Build("0123  77", 0), Blocks({0, 72, -1, -1, 230}));
  EXPECT_EQ(Build("89012345", 0), Blocks({-1, 56, 112 + 16, 168 + 32, -1}));
}

TEST(LuscherTexts, TheTextOfEachPairAndNoneForADamagedPair) {
  struct Case {
    const char* order;
    std::array<int, 5> texts;
  };
  // The last card serves two pairs, so a blank in its place removes the fourth text and the fifth.
  const Case cases[] = {
      {"01234567", {0, 72, 144, 216, 230}},
      {"76543210", {55, 95, 135, 175, 273}},
      {"00234567", {-1, 72, 144, 216, 230}},
      {"0123456 ", {0, 72, 144, -1, -1}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor::LuscherTextNumbers(lustest::Blank(c.order)), c.texts) << c.order;
  }
}

}  // namespace
