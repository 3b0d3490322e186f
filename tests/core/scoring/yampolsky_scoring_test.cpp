/*
 * Checks the path from answered questions to raw counts, percentages, Z scores and rankings, and
 * the table of keys and norms behind it. Scales 0 to 10 and 14 to 20 count answers that match
 * their keys. Scales 11 to 13 and 21 to 24 combine the percentages of other scales, so they depend
 * on their parts being ready first. Scales are numbered from 0 and questions from 1, which is why
 * answers are addressed as q - 1.
 */
#include "core/scoring/yampolsky_scoring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <set>
#include <vector>

#include "core/scoring/yampolsky_tables.h"
#include "platform/base/cp866.h"

namespace {

using zor::kYampolskyScaleTable;
using zor::YampolskyBlank;
using zor::YampolskyResult;

YampolskyBlank Answered(char answer) {
  YampolskyBlank blank;
  std::memset(blank.answers, answer, zor::kYampolskyQuestions);
  return blank;
}

std::size_t ListLength(const std::array<std::uint16_t, zor::kKeyListLength>& list) {
  // Zero ends the used part of a key list; a list without a zero counts with its full length.
  return static_cast<std::size_t>(std::find(list.begin(), list.end(), 0) - list.begin());
}

TEST(YampolskyTables, LabelsKeysAndLevels) {
  std::set<int> keyed;
  for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
    const zor::YampolskyScale& scale = kYampolskyScaleTable[s];
    EXPECT_EQ(scale.label.size(), zor::kYampolskyLabelWidth) << s;
    // The rankings per level rest on these ranges: 0 to 10, 11 to 20 and 21 to 24.
    EXPECT_EQ(scale.level, s <= 10 ? 1 : s <= 20 ? 2 : 3) << s;
    EXPECT_EQ(scale.key.items, ListLength(scale.key.yes) + ListLength(scale.key.no)) << s;
    // The standard deviation divides in the Z score, so it must not be 0.
    EXPECT_GT(scale.norm.sd, 0) << s;
    for (const auto* list : {&scale.key.yes, &scale.key.no}) {
      for (std::uint16_t q : *list) {
        if (q != 0) keyed.insert(q);
        EXPECT_LE(q, zor::kYampolskyQuestions);
      }
    }
  }
  // The set holds no zero and nothing above the number of questions, so this size means that each
  // question is keyed on at least one scale.
  EXPECT_EQ(keyed.size(), zor::kYampolskyQuestions);
  EXPECT_EQ(kYampolskyScaleTable[0].label, "1.1 Раздражительность "_cp);
  EXPECT_EQ(kYampolskyScaleTable[24].label, "3.4 Мягкость          "_cp);
}

// The mean of a composite is its formula applied to the means of its parts, within the
// rounding of the table to whole percents: the differences 3.2 and 3.3 have negative means.
TEST(YampolskyTables, ACompositesMeanIsItsFormulaOnTheMeansOfItsParts) {
  struct Case {
    int scale;
    std::vector<int> added, subtracted;
  };
  // The signed sum is divided by the number of parts, subtracted ones included: scale 23 is (33 -
  // 57 - 76) / 3, about -33.3.
  const Case cases[] = {
      {11, {0, 1, 2}, {}}, {12, {3, 4, 5, 6}, {}}, {13, {7, 8, 9, 10}, {}}, {21, {11, 12, 13}, {}},
      {22, {15}, {14}},    {23, {17}, {16, 18}},   {24, {19, 20}, {}},
  };
  for (const Case& c : cases) {
    double sum = 0;
    for (int s : c.added) sum += kYampolskyScaleTable[static_cast<std::size_t>(s)].norm.mean;
    for (int s : c.subtracted) sum -= kYampolskyScaleTable[static_cast<std::size_t>(s)].norm.mean;
    const double formula = sum / static_cast<double>(c.added.size() + c.subtracted.size());
    const double mean = kYampolskyScaleTable[static_cast<std::size_t>(c.scale)].norm.mean;
    // The limit itself has to pass: scale 22 gives (39 - 66) / 2 = -13.5 against a table mean of
    // -14, exactly 0.5 apart.
    EXPECT_LE(std::abs(formula - mean), 0.5) << c.scale << ": " << formula << " vs " << mean;
  }
}

TEST(YampolskyScoring, AnUnansweredBlankScoresNothing) {
  YampolskyResult r = zor::ComputeYampolskyResult(Answered(' '));
  for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
    const zor::YampolskyNorm& norm = kYampolskyScaleTable[s].norm;
    EXPECT_EQ(r.rawScores[s], 0) << s;
    EXPECT_EQ(r.percents[s], 0) << s;
    EXPECT_EQ(r.zScores[s], -(norm.mean * 10) / norm.sd) << s;
  }
  // With mean 60 and deviation 17 this is -600 / 17 = -35.3, cut toward zero.
  EXPECT_EQ(r.zScores[0], -35);
}

TEST(YampolskyScoring, EveryQuestionAnsweredYes) {
  YampolskyResult r = zor::ComputeYampolskyResult(Answered('+'));
  // The composites have a raw score of 0 even here; only their percentages and Z scores carry a
  // result.
  const std::int16_t raw[25] = {13, 15, 8,  11, 15, 13, 20, 8, 14, 9, 9, 0, 0,
                                0,  15, 12, 14, 11, 10, 13, 9, 0,  0, 0, 0};
  // In scale order; the composites 11-13 and 21-24 from their parts.
  const std::int16_t expected[25] = {87, 100, 53, 73, 100, 87, 100, 53, 93, 90,  60,  80, 90,
                                     74, 100, 80, 93, 73,  67, 87,  90, 81, -10, -29, 88};
  for (int s = 0; s < 25; ++s) {
    EXPECT_EQ(r.rawScores[s], raw[s]) << s;
    EXPECT_EQ(r.percents[s], expected[s]) << s;
  }
  EXPECT_EQ(r.zScores[0], 15);  // (87 - 60) * 10 / 17
  EXPECT_EQ(r.zScores[22], 2);  // (-10 + 14) * 10 / 16, toward zero
  EXPECT_EQ(r.zScores[23], 2);  // (-29 + 33) * 10 / 15
}

TEST(YampolskyScoring, PercentagesByTheNumberOfItems) {
  struct Case {
    int scale;
    std::vector<int> yes;  // questions answered '+'
    std::vector<int> no;   // questions answered '-'
    int raw;
    int percent;
  };
  // The percentages expected for 15 items fit raw * 6.7 cut to a whole number: 1 gives 6, 14 gives
  // 93 and 15 gives 100. A plain raw * 100 / 15 would differ elsewhere, giving 66 for 10 right
  // answers where the tests below expect 67.
  const Case cases[] = {
      // scale 1: 15 items, all '+'-keyed
      {1, {2, 3, 32, 33, 62, 63, 93, 123, 153, 183, 184, 213, 214, 243}, {}, 14, 93},
      {1, {2, 3, 32, 33, 62, 63, 93, 123, 153, 183, 184, 213, 214, 243, 244}, {}, 15, 100},
      {1, {2}, {}, 1, 6},
      // scale 6: 20 items, raw x 5
      {6, {11, 12, 41}, {}, 3, 15},
      // scale 9: 10 items, raw x 10; its '-'-keyed question 197
      {9, {16, 46}, {197}, 3, 30},
      // scale 20: 10 items
      {20, {29, 30}, {59}, 3, 30},
      // a '-'-keyed question answered '+' counts nothing
      {0, {211}, {1}, 0, 0},
  };
  for (const Case& c : cases) {
    YampolskyBlank blank = Answered(' ');
    for (int q : c.yes) blank.answers[q - 1] = '+';
    for (int q : c.no) blank.answers[q - 1] = '-';
    YampolskyResult r = zor::ComputeYampolskyResult(blank);
    EXPECT_EQ(r.rawScores[c.scale], c.raw) << c.scale << " " << c.yes.size();
    EXPECT_EQ(r.percents[c.scale], c.percent) << c.scale << " " << c.yes.size();
  }
}

// The question is keyed '+' on scale 18 and '-' on scale 17, so a single answer can never raise
// both.
TEST(YampolskyScoring, Question146CountsOnOneOfItsScales) {
  YampolskyBlank blank = Answered(' ');
  blank.answers[145] = '+';
  YampolskyResult yes = zor::ComputeYampolskyResult(blank);
  EXPECT_EQ(yes.rawScores[18], 1);
  EXPECT_EQ(yes.rawScores[17], 0);
  blank.answers[145] = '-';
  YampolskyResult no = zor::ComputeYampolskyResult(blank);
  EXPECT_EQ(no.rawScores[18], 0);
  EXPECT_EQ(no.rawScores[17], 1);
}

TEST(YampolskyScoring, NegativeDifferencesTruncateTowardZero) {
  // p14 = 67 (10 of 15) and p15 = 40 (6 of 15): (40 - 67) / 2 = -13, Z = (-130 + 140) / 16 = 0.
  YampolskyBlank blank = Answered(' ');
  for (int q : {18, 19, 20, 49, 50, 79, 80, 109, 110, 139}) blank.answers[q - 1] = '+';
  for (int q : {21, 51, 81, 82, 111, 112}) blank.answers[q - 1] = '+';
  YampolskyResult r = zor::ComputeYampolskyResult(blank);
  // The two parts are asserted first, since the difference below means nothing if either
  // percentage is off.
  ASSERT_EQ(r.percents[14], 67);
  ASSERT_EQ(r.percents[15], 40);
  EXPECT_EQ(r.percents[22], -13);
  EXPECT_EQ(r.zScores[22], 0);
}

// Whether question q is keyed on a scale other than s.
bool KeyedElsewhere(std::uint16_t q, std::size_t s) {
  // The question must not be 0: zeros fill the unused places of the key lists and would count as a
  // match, which is why Score tests for 0 before calling this.
  for (std::size_t t = 0; t < zor::kYampolskyScales; ++t) {
    const zor::YampolskyScaleKey& key = kYampolskyScaleTable[t].key;
    if (t != s && (std::count(key.yes.begin(), key.yes.end(), q) > 0 ||
                   std::count(key.no.begin(), key.no.end(), q) > 0)) {
      return true;
    }
  }
  return false;
}

// Answers `raw` questions of scale s in their keyed direction, none of them keyed elsewhere.
void Score(YampolskyBlank& blank, std::size_t s, int raw) {
  const zor::YampolskyScaleKey& key = kYampolskyScaleTable[s].key;
  for (auto [list, answer] : {std::pair{&key.yes, '+'}, std::pair{&key.no, '-'}}) {
    for (std::uint16_t q : *list) {
      // Answering a question shared with another scale would raise or block a count there and
      // spoil the exact raw scores the caller sets up.
      if (raw > 0 && q != 0 && !KeyedElsewhere(q, s)) {
        blank.answers[q - 1] = answer;
        --raw;
      }
    }
  }
  // Raw stays above 0 when the scale has too few unshared questions. The assertion returns from
  // this helper only, so the calling test runs on after the failure.
  ASSERT_EQ(raw, 0) << s;
}

TEST(YampolskyScoring, TheDifferencesOfAnAverageProfileScoreNearZero) {
  // The percentages nearest the means of 2.4-2.8 (66, 39, 57, 33, 76).
  YampolskyBlank blank = Answered(' ');
  // On 15 items these counts give 67, 40, 60, 33 and 73. For the mean 57, for example, 9 answers
  // give 60, which is nearer than the 53 of 8 answers.
  const std::pair<std::size_t, int> raws[] = {{14, 10}, {15, 6}, {16, 9}, {17, 5}, {18, 11}};
  for (auto [s, raw] : raws) Score(blank, s, raw);
  YampolskyResult r = zor::ComputeYampolskyResult(blank);
  const std::int16_t percents[] = {67, 40, 60, 33, 73};
  for (int i = 0; i < 5; ++i) ASSERT_EQ(r.percents[14 + i], percents[i]) << 14 + i;
  EXPECT_EQ(r.percents[22], -13);  // (40 - 67) / 2
  EXPECT_EQ(r.percents[23], -33);  // (33 - 60 - 73) / 3
  // The Z scores stay near 0 because the norm means are negative too: (-13 + 14) * 10 / 16 and
  // (-33 + 33) * 10 / 15 both truncate to 0.
  EXPECT_LE(std::abs(r.zScores[22]), 1);
  EXPECT_LE(std::abs(r.zScores[23]), 1);
}

TEST(YampolskyScoring, ASimulatedPopulationLiesOnBothSidesOfTheDifferencesMeans) {
  // Each respondent answers every keyed question of a scale in its direction with a chance
  // drawn around that scale's norm.
  std::mt19937 random(21);
  int above[2] = {}, below[2] = {};
  constexpr int kRespondents = 2000;
  for (int n = 0; n < kRespondents; ++n) {
    YampolskyBlank blank = Answered(' ');
    for (std::size_t s = 0; s < zor::kYampolskyScales; ++s) {
      const zor::YampolskyScale& scale = kYampolskyScaleTable[s];
      std::normal_distribution<double> percent(scale.norm.mean, scale.norm.sd);
      // A normal draw can fall below 0 or above 100, while the Bernoulli distribution requires a
      // probability from 0 to 1.
      std::bernoulli_distribution keyed(std::clamp(percent(random), 0.0, 100.0) / 100);
      for (auto [list, answer] : {std::pair{&scale.key.yes, '+'}, std::pair{&scale.key.no, '-'}}) {
        for (std::uint16_t q : *list) {
          // A question on several scales keeps the answer of the last scale that draws it;
          // question 146 thus follows scale 18, not 17.
          if (q != 0) blank.answers[q - 1] = keyed(random) ? answer : (answer == '+' ? '-' : '+');
        }
      }
    }
    YampolskyResult r = zor::ComputeYampolskyScores(blank);
    for (int i = 0; i < 2; ++i) {
      // A Z score of exactly 0 counts on neither side, so the two counts need not add up to all
      // respondents.
      above[i] += r.zScores[22 + i] > 0;
      below[i] += r.zScores[22 + i] < 0;
    }
  }
  for (int i = 0; i < 2; ++i) {
    // The bound of 400 out of 2000 is wide on purpose of tolerance: the fixed seed repeats the
    // generator's numbers, but the distributions may turn them into different draws in another
    // standard library.
    EXPECT_GT(above[i], kRespondents / 5) << 22 + i;
    EXPECT_GT(below[i], kRespondents / 5) << 22 + i;
  }
}

TEST(SortWithIndex, EqualValuesComeOutInTheQuicksortsOrder) {
  struct Case {
    std::vector<std::int16_t> values;
    std::vector<std::int16_t> order;
  };
  // The sort is not stable, and the exact order of ties is part of the expectation: three equal
  // values come out as 2, 1, 0.
  const Case cases[] = {
      {{1, 1, 1}, {2, 1, 0}},
      {{3, 1, 2, 1}, {3, 1, 2, 0}},
      {{-5, 7, -5, 0, 7}, {2, 0, 3, 4, 1}},
      {{4}, {0}},
  };
  for (const Case& c : cases) {
    std::vector<std::int16_t> values = c.values;
    std::vector<std::int16_t> order(values.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = static_cast<std::int16_t>(i);
    // The index array starts as 0, 1, 2 and so on and is permuted along with the values. The last
    // argument is the index of the final element, not the length.
    zor::SortWithIndex(values.data(), order.data(), 0, static_cast<int>(values.size()) - 1);
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
    EXPECT_EQ(order, c.order) << testing::PrintToString(c.values);
  }
}

TEST(YampolskyScoring, RankingsOrderTheirScales) {
  YampolskyBlank blank = Answered(' ');
  for (int q = 1; q <= 257; q += 3) blank.answers[q - 1] = '+';
  // This second pass overwrites some answers of the first: question 7 is set to '+' and then to
  // '-'.
  for (int q = 2; q <= 257; q += 5) blank.answers[q - 1] = '-';
  YampolskyResult r = zor::ComputeYampolskyResult(blank);
  // Neighbours may be equal but never descend. A set of n different indices whose smallest is from
  // and largest is from + n - 1 must hold each scale of the range exactly once.
  auto check = [&](const std::int16_t* order, int n, int from, const std::int16_t* values) {
    std::set<int> seen;
    for (int i = 0; i < n; ++i) {
      seen.insert(order[i]);
      if (i > 0) {
        EXPECT_LE(values[order[i - 1]], values[order[i]]) << i;
      }
    }
    EXPECT_EQ(seen.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(*seen.begin(), from);
    EXPECT_EQ(*seen.rbegin(), from + n - 1);
  };
  check(r.orderByPercent, 25, 0, r.percents);
  check(r.orderByZ, 25, 0, r.zScores);
  check(r.orderLevel1, 11, 0, r.zScores);
  // The entries are scale numbers within the whole table, 11 to 20 here, so they index zScores
  // without an offset.
  check(r.orderLevel2, 10, 11, r.zScores);
  check(r.orderLevel3, 4, 21, r.zScores);
}

}  // namespace
