// The interpretation of a Lüscher choice: the eight positions of the card order form five
// pairs of colours, and each pair picks one text of luscomm.mbt.
#pragma once

#include <array>
#include <string>

#include "core/records/blank_records.h"

namespace zor {

inline constexpr int kLuscherPairs = 5;

// Ordered pairs of two different colours 0-7, numbered 0-55: (0,1), (0,2), ..., (7,6).
int PairIndex(int a, int b);

// " +c1+c2 xc3xc4 =c5=c6 -c7-c8 +c1-c8 " with the digits of the card order.
std::string FormatChoiceCode(const LuscherBlank& blank);

// The texts of luscomm.mbt the five pairs of the card order choose, 0-279, in the order of
// the interpretation; -1 for a pair of a damaged order that is not two different colours.
std::array<int, kLuscherPairs> LuscherTextNumbers(const LuscherBlank& blank);

}  // namespace zor
