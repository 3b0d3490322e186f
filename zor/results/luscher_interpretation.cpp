/*
 * Turns the order in which the cards were chosen into interpretation texts and a printable code
 * string. Five pairs of positions are read from the order, and LuscherTextNumbers maps each to a
 * text number in the bank. AddLuscherComments then appends the texts block by block, with headings
 * for an expert.
 */
#include "zor/results/luscher_interpretation.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <string_view>
#include <utility>

#include "core/banks/text_bank.h"
#include "platform/base/cp866.h"
#include "zor/results/results_window.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr int kColours = 8;
constexpr int kBankTexts = 281;  // 0-279 the interpretations, 280 the instruction

// One block of the interpretation. An ordered pair of different colours out of eight gives 8 * 7 =
// 56 texts, so the bases lie 56 apart and the last block ends at 279.
struct PairBlock {
  int first, second;  // positions 1-8 in the card order
  int textBase;
  std::string_view heading1, heading2;
};

// In the order the text is assembled: the four functional pairs, then the first and last.
constexpr std::array<PairBlock, kLuscherPairs> kBlocks = {{
    {1, 2, 0, "      Желаемые цели (или поведение, продиктованное               "_cp,
     "                желаемыми целями).                               "_cp},
    {3, 4, 56, "         Существующее положение вещей; поведение,                "_cp,
     "          уместное при данном положении вещей.                   "_cp},
    {5, 6, 112, "         Сдерживаемые свойства, или поведение,                   "_cp,
     "         неуместное при данном положении вещей.                  "_cp},
    {7, 8, 168, "          Отрицаемые или подавляемые свойства,                   "_cp,
     "              или несущие тревогу свойства.                      "_cp},
    {1, 8, 224, "                Актуальные  проблемы.                            "_cp,
     "                                                                 "_cp},
}};

}  // namespace

// Numbers the ordered pairs 0-55, seven to each `a`; a `b` above `a` moves down by one to close
// the gap left by b == a. For example (3, 1) gives 22 and (3, 7) gives 27. Equal colours must be
// kept out by the caller: (3, 3) would give 23, the number of (3, 2).
int PairIndex(int a, int b) {
  return b < a ? 7 * a + b : 7 * a + b - 1;
}

std::string FormatChoiceCode(const LuscherBlank& blank) {
  const char* c = blank.cardOrder;
  // The format yields 26 characters for eight card digits, plus the terminating zero. The first
  // and last cards appear twice, the second time as the closing pair.
  std::array<char, 27> code{};
  std::snprintf(code.data(), code.size(), " +%c+%c x%cx%c =%c=%c -%c-%c +%c-%c ", c[0], c[1], c[2],
                c[3], c[4], c[5], c[6], c[7], c[0], c[7]);
  return code.data();
}

// For the order 31542607 the pairs are 3-1, 5-4, 2-6, 0-7 and 3-7, giving texts 22, 95, 131, 174
// and 251.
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
    // A character outside '0'-'7' or a repeated colour has no text in the bank; -1 marks such a
    // block.
    bool pair = a >= 0 && a < kColours && b >= 0 && b < kColours && a != b;
    texts[i] = pair ? block.textBase + PairIndex(a, b) : -1;
  }
  return texts;
}

void AddLuscherComments(const LuscherBlank& blank, TextBank& bank, bool expert,
                        CommentLines& lines) {
  const std::array<int, kLuscherPairs> texts = LuscherTextNumbers(blank);
  ReadIndex(bank, kBankTexts);
  for (std::size_t i = 0; i < kBlocks.size(); ++i) {
    AddCommentLine(lines, "");
    if (expert) {
      AddCommentLine(lines, std::string(kBlocks[i].heading1));
      AddCommentLine(lines, std::string(kBlocks[i].heading2));
      AddCommentLine(lines, "");
    }
    // A block without a text still keeps its blank line and headings, so the five blocks stay in
    // their places.
    if (texts[i] >= 0) {
      AddCommentText(lines, bank, texts[i]);
    }
  }
}

int BuildLuscherComments(const LuscherBlank& blank, CommentLines& lines) {
  return BuildFromBank(settings.lusTextPath, kLuscherBank,
                       "Ошибка при открытии файла текстов (LUSCOMM.MBT)."_cp, lines,
                       [&](TextBank& bank) { AddLuscherComments(blank, bank, IsExpert(), lines); });
}

}  // namespace zor
