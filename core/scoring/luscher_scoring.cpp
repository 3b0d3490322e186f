/*
 * Turns the card order of a blank, the digits of eight colours, into a printable choice code and
 * into five text numbers, taking 56 numbers for each block of pairs.
 */
#include "core/scoring/luscher_scoring.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace zor {

namespace {

constexpr int kColours = 8;

struct PairBlock {
  int first, second;  // positions 1-8 in the card order
  int textBase;
};

// In the order the text is assembled: the four functional pairs, then the first and last.
constexpr std::array<PairBlock, kLuscherPairs> kBlocks = {{
    {1, 2, 0},
    {3, 4, 56},
    {5, 6, 112},
    {7, 8, 168},
    {1, 8, 224},
}};

}  // namespace

int PairIndex(int a, int b) {
  // Each first colour owns a row of seven numbers, as (a,a) has none; a b above a therefore moves
  // down by one. (2,5) gives 14+5-1=18, (5,2) gives 35+2=37.
  return b < a ? 7 * a + b : 7 * a + b - 1;
}

std::string FormatChoiceCode(const LuscherBlank& blank) {
  const char* c = blank.cardOrder;
  // Five groups of five characters, the closing blank and the zero make exactly 27.
  std::array<char, 27> code{};
  std::snprintf(code.data(), code.size(), " +%c+%c x%cx%c =%c=%c -%c-%c +%c-%c ", c[0], c[1], c[2],
                c[3], c[4], c[5], c[6], c[7], c[0], c[7]);
  return code.data();
}

std::array<int, kLuscherPairs> LuscherTextNumbers(const LuscherBlank& blank) {
  std::array<int, kColours> colour{};
  for (std::size_t k = 0; k < colour.size(); ++k) {
    colour[k] = blank.cardOrder[k] - '0';
  }
  std::array<int, kLuscherPairs> texts{};
  for (std::size_t i = 0; i < kBlocks.size(); ++i) {
    const PairBlock& block = kBlocks[i];
    int a = colour[static_cast<std::size_t>(block.first - 1)];
    int b = colour[static_cast<std::size_t>(block.second - 1)];
    bool pair = a >= 0 && a < kColours && b >= 0 && b < kColours && a != b;
    // Colours 2 and 5 in positions 3 and 4 give 56+18=74.
    texts[i] = pair ? block.textBase + PairIndex(a, b) : -1;
  }
  return texts;
}

}  // namespace zor
