#include "zor/results/luscher_interpretation.h"

#include <array>
#include <cstddef>
#include <cstdio>

namespace zor {

int PairIndex(int a, int b) {
  return b < a ? 7 * a + b : 7 * a + b - 1;
}

std::string FormatChoiceCode(const LuscherBlank& blank) {
  const char* c = blank.cardOrder;
  std::array<char, 27> code{};
  std::snprintf(code.data(), code.size(), " +%c+%c x%cx%c =%c=%c -%c-%c +%c-%c ", c[0], c[1], c[2],
                c[3], c[4], c[5], c[6], c[7], c[0], c[7]);
  return code.data();
}

}  // namespace zor
