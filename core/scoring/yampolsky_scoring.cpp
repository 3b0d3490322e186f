/*
 * Turns the '+' and '-' answers of a blank into a raw count, a percentage and a Z score per scale,
 * and then into rankings. ScoreKeyed works straight from the answers, while ScoreComposite
 * combines percentages already in the result, so it has to run later. The norms are applied once
 * both are done. Rank sorts a copy of the finished scores through SortWithIndex and keeps the
 * scale numbers in step.
 */
#include "core/scoring/yampolsky_scoring.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <utility>

#include "core/scoring/yampolsky_tables.h"

namespace zor {

namespace {

using Int16 = std::int16_t;

Int16 I16(int value) {
  return static_cast<Int16>(value);
}

// The questions a scale counts, from 0: of each list of its key, the entries before the first
// 0 and within the first `items`. Made once, so that scoring a blank is one pass over them.
struct CountedQuestions {
  std::array<std::uint16_t, kKeyListLength> yes{}, no{};
  std::size_t yesCount = 0, noCount = 0;
};

constexpr std::size_t Counted(const std::array<std::uint16_t, kKeyListLength>& list, int items,
                              std::array<std::uint16_t, kKeyListLength>& questions) {
  std::size_t n = 0;
  // The length test comes first, so a full list without a closing 0 is not read past its end.
  while (n < kKeyListLength && static_cast<int>(n) < items && list[n] != 0) {
    // The tables number questions from 1, the answers are indexed from 0.
    questions[n] = static_cast<std::uint16_t>(list[n] - 1);
    ++n;
  }
  return n;
}

constexpr std::array<CountedQuestions, kYampolskyScales> kCountedQuestions = [] {
  std::array<CountedQuestions, kYampolskyScales> all{};
  for (std::size_t s = 0; s < kYampolskyScales; ++s) {
    const YampolskyScaleKey& key = kYampolskyScaleTable[s].key;
    all[s].yesCount = Counted(key.yes, key.items, all[s].yes);
    all[s].noCount = Counted(key.no, key.items, all[s].no);
  }
  return all;
}();

void ScoreKeyed(const YampolskyBlank& blank, YampolskyResult& r, int s) {
  const YampolskyScaleKey& key = kYampolskyScaleTable[static_cast<std::size_t>(s)].key;
  const CountedQuestions& counted = kCountedQuestions[static_cast<std::size_t>(s)];
  int raw = 0;
  for (std::size_t i = 0; i < counted.yesCount; ++i) {
    raw += blank.answers[counted.yes[i]] == '+';
  }
  for (std::size_t i = 0; i < counted.noCount; ++i) {
    raw += blank.answers[counted.no[i]] == '-';
  }
  r.rawScores[s] = I16(raw);
  // The thresholds fall from 16 to 0, so the first match is the right one and the last rule
  // catches the rest. A raw score of 7 becomes 35 with 20 items, 469/10=46 with 15, and 70 with
  // 10.
  for (const YampolskyPercentRule& rule : kYampolskyPercentRules) {
    if (key.items >= rule.fromItems) {
      r.percents[s] = I16(raw * rule.times / rule.per);
      break;
    }
  }
}

void ScoreComposite(YampolskyResult& r, const YampolskyComposite& composite) {
  int sum = 0;
  for (std::int8_t term : composite.terms) {
    if (term != 0) {
      // Terms count from 1 because 0 marks an unused place and the sign means subtraction. For
      // {16, -15} with percentages 40 and 73 the sum is -33, and dividing by 2 gives -16.
      sum += term > 0 ? r.percents[term - 1] : -r.percents[-term - 1];
    }
  }
  r.percents[composite.scale] = I16(sum / composite.divisor);
}

// The order of `count` values starting at `from`, as positions 0, 1, ... plus `from`.
template <std::size_t N>
void Rank(const Int16* values, int from, Int16 (&order)[N]) {
  // The sort moves the values it is given, and the result must stay in scale order, so a copy is
  // sorted.
  Int16 scratch[N];
  for (std::size_t i = 0; i < N; ++i) {
    scratch[i] = values[static_cast<std::size_t>(from) + i];
    order[i] = I16(static_cast<int>(i));
  }
  SortWithIndex(scratch, order, 0, static_cast<int>(N) - 1);
  for (Int16& s : order) {
    s = I16(s + from);
  }
}

}  // namespace

void SortWithIndex(Int16* values, Int16* order, int first, int last) {
  int i = first;
  int j = last;
  // The pivot is held by value because the exchanges below can move the element it came from. The
  // range must hold at least one element.
  const Int16 x = values[(first + last) / 2];
  do {
    // Both scans stop at a value equal to the pivot, so equal values are exchanged too. Changing
    // either comparison to <= would alter the order of ties and could let a scan leave the range.
    while (values[i] < x) {
      ++i;
    }
    while (x < values[j]) {
      --j;
    }
    if (i <= j) {
      std::swap(values[i], values[j]);
      std::swap(order[i], order[j]);
      ++i;
      --j;
    }
  } while (i <= j);
  if (first < j) {
    SortWithIndex(values, order, first, j);
  }
  if (i < last) {
    SortWithIndex(values, order, i, last);
  }
}

YampolskyResult ComputeYampolskyScores(const YampolskyBlank& blank) {
  YampolskyResult r{};
  // The keyed scales first: no composite is counted by one of them.
  for (std::size_t s = 0; s < kYampolskyScales; ++s) {
    if (kYampolskyScaleTable[s].key.items != 0) {
      ScoreKeyed(blank, r, static_cast<int>(s));
    }
  }
  // Table order matters: the entry for scale 21 reads percentages 11 to 13, which the three
  // entries before it have just filled.
  for (const YampolskyComposite& composite : kYampolskyComposites) {
    ScoreComposite(r, composite);
  }
  for (std::size_t s = 0; s < kYampolskyScales; ++s) {
    const YampolskyNorm& norm = kYampolskyScaleTable[s].norm;
    // Multiplying by 10 before the division keeps the tenths: 46 percent against mean 60 and
    // deviation 17 gives -140/17=-8, that is -0.8.
    r.zScores[s] = I16((r.percents[s] - norm.mean) * 10 / norm.sd);
  }
  return r;
}

YampolskyResult ComputeYampolskyResult(const YampolskyBlank& blank) {
  YampolskyResult r = ComputeYampolskyScores(blank);
  Rank(r.percents, 0, r.orderByPercent);
  Rank(r.zScores, 0, r.orderByZ);
  Rank(r.zScores, 0, r.orderLevel1);
  // The length comes from the array type, here 10, so this ranks scales 11 to 20.
  Rank(r.zScores, 11, r.orderLevel2);
  Rank(r.zScores, 21, r.orderLevel3);
  return r;
}

}  // namespace zor
