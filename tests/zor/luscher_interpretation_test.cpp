/*
 * Checks the numbering of ordered colour pairs, first by walking through all 56 and then at chosen
 * points, and the text form of a card order.
 */
#include "zor/results/luscher_interpretation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>

namespace {

zor::LuscherBlank BlankOf(const char* order) {
  zor::LuscherBlank blank;
  std::copy_n(order, 8, blank.cardOrder);
  return blank;
}

TEST(PairIndex, NumbersTheOrderedPairsOfDifferentColours) {
  int expected = 0;
  std::set<int> seen;
  for (int a = 0; a < 8; ++a) {
    for (int b = 0; b < 8; ++b) {
      if (a != b) {
        EXPECT_EQ(zor::PairIndex(a, b), expected++) << a << "," << b;
      }
    }
  }
  EXPECT_EQ(expected, 56);
  const std::pair<int, int> ends[] = {{0, 1}, {0, 7}, {1, 0}, {1, 2}, {7, 6}};
  // The pair of a colour with itself has no number: (1, 2) is 1 * 7 + 2 - 1 = 8.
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
    std::string code = zor::FormatChoiceCode(BlankOf(c.order));
    EXPECT_EQ(code, c.code);
    // Five pairs of 4 characters, 4 spaces between them and one at either end: 26.
    EXPECT_EQ(code.size(), 26U);
  }
}

}  // namespace
