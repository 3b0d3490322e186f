/*
 * Checks the scoring of 128 agree-or-not statements, from sector counts through octant sums and
 * two indices to norms, an adaptive level and the octant of a point. The first tests build whole
 * blanks and send them through Scored, which runs ComputeLearyScores and then CompleteLearyScores
 * on the same LearyScores. The later ones call the norm lookup, the column choice, the adaptive
 * level and the point lookup directly, to reach limits that are awkward to produce from answers.
 */
#include "core/scoring/leary_scoring.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

#include "core/scoring/leary_tables.h"

namespace {

using zor::LearyAnswers;
using zor::LearyScores;

LearyAnswers NoneAgreed() {
  LearyAnswers a;
  a.fill('-');
  return a;
}

LearyAnswers AllAgreed() {
  LearyAnswers a;
  a.fill('+');
  return a;
}

// Every statement of the given sectors agreed: s + 1, s + 17, ..., s + 113.
LearyAnswers SectorsAgreed(std::initializer_list<int> sectors) {
  LearyAnswers a = NoneAgreed();
  for (int s : sectors) {
    // Statements count from 1 and the array from 0, hence n - 1: sector 15 runs from statement 16
    // to statement 128, which is index 127.
    for (int n = s + 1; n <= 128; n += 16) a[static_cast<std::size_t>(n - 1)] = '+';
  }
  return a;
}

// Sex and rating kind have to be set before scoring, because the norm columns are chosen from
// them; the defaults 'm' and '0' select column 0 for dominance and column 2 for love.
LearyScores Scored(const std::vector<LearyAnswers>& blanks, char sex = 'm', char kind = '0') {
  LearyScores s;
  s.sex = sex;
  s.ratingKind = kind;
  zor::ComputeLearyScores(blanks, s);
  zor::CompleteLearyScores(s);
  return s;
}

TEST(LearyScoring, AllStatementsAgreed) {
  LearyScores s = Scored({AllAgreed()});
  for (int i = 0; i < 16; ++i) EXPECT_EQ(s.sectorCounts[i], 8) << i;
  for (int k = 0; k < 8; ++k) EXPECT_EQ(s.octantSums[k], 16) << k;
  // Equal octants cancel each other in both indices. Raw 0 then becomes the norms 46 and 47, which
  // as offsets from 50 put the point at x = -3 (love), y = -4 (dominance), in octant 3.
  EXPECT_EQ(s.dominance, 0);
  EXPECT_EQ(s.love, 0);
  EXPECT_EQ(s.adaptiveLevel, 0);
  EXPECT_EQ(s.agreedCount, 128);
  // The intensity groups hold 16, 48, 48 and 16 statements: (16 + 2 * 48 + 3 * 48 + 4 * 16) / 128
  // = 320 / 128, truncated to 2.
  EXPECT_EQ(s.meanIntensity, 2);
  EXPECT_EQ(s.normDominance, 46);
  EXPECT_EQ(s.normLove, 47);
  EXPECT_EQ(s.pointOctant, 3);
}

TEST(LearyScoring, OnlyTheSectorsOfOctantAP) {
  LearyScores s = Scored({SectorsAgreed({0, 1})});
  EXPECT_EQ(s.octantSums[0], 16);
  for (int k = 1; k < 8; ++k) EXPECT_EQ(s.octantSums[k], 0) << k;
  EXPECT_EQ(s.dominance, 16);
  EXPECT_EQ(s.love, 0);
  EXPECT_EQ(s.normDominance, 77);
  EXPECT_EQ(s.normLove, 47);
  EXPECT_EQ(s.pointOctant, 0);
  EXPECT_EQ(s.adaptiveLevel, 3);
  EXPECT_EQ(s.agreedCount, 16);
  EXPECT_EQ(s.meanIntensity, 2);

  // The same answers under another sex and rating kind keep their raw indices and only change
  // columns: raw love 0 gives 42 in column 7 instead of 47 in column 2.
  LearyScores ideal = Scored({SectorsAgreed({0, 1})}, 'w', '1');
  EXPECT_EQ(zor::DominanceColumn(ideal), 5);
  EXPECT_EQ(zor::LoveColumn(ideal), 7);
  EXPECT_EQ(ideal.normDominance, 77);
  EXPECT_EQ(ideal.normLove, 42);
}

// (x * 7) / 10 of a negative sum truncates toward zero: -112 / 10 is -11.
TEST(LearyScoring, NegativeIndicesTruncateTowardZero) {
  LearyScores s = Scored({SectorsAgreed({6, 7})}, 'w');
  EXPECT_EQ(s.octantSums[3], 16);
  EXPECT_EQ(s.dominance, -11);
  EXPECT_EQ(s.love, -11);
  EXPECT_EQ(s.normDominance, 35);
  EXPECT_EQ(s.normLove, 30);

  // Sectors 4 and 5 fill octant 2 with 16 and sector 12 gives octant 6 its 8. These two octants
  // lie on the love axis, so dominance stays 0.
  LearyScores de = Scored({SectorsAgreed({4, 5, 12})});
  EXPECT_EQ(de.dominance, 0);
  EXPECT_EQ(de.love, 8 - 16);
}

TEST(LearyScoring, EachStatementCountsInItsSectorAndIntensityGroup) {
  struct Case {
    int statement, sector, intensity;
  };
  // Sector is (statement - 1) % 16, so statement 50 falls in sector 1. The rows sit on the edges
  // of the intensity groups: 1 to 16, 17 to 64, 65 to 112 and 113 to 128.
  const Case cases[] = {{1, 0, 1},    {16, 15, 1}, {17, 0, 2},   {64, 15, 2}, {65, 0, 3},
                        {112, 15, 3}, {113, 0, 4}, {128, 15, 4}, {50, 1, 2}};
  for (const Case& c : cases) {
    LearyAnswers a = NoneAgreed();
    a[static_cast<std::size_t>(c.statement - 1)] = '+';
    LearyScores s = Scored({a});
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(s.sectorCounts[i], i == c.sector ? 1 : 0) << c.statement << " sector " << i;
    }
    EXPECT_EQ(s.octantSums[c.sector / 2], 1) << c.statement;
    EXPECT_EQ(s.agreedCount, 1) << c.statement;
    EXPECT_EQ(s.meanIntensity, c.intensity) << c.statement;
  }
}

TEST(LearyScoring, OnlyPlusCountsAndNothingAgreedGivesZeroes) {
  LearyAnswers a;
  // The index i % 5 stays within the five characters and never picks the string's terminator.
  for (std::size_t i = 0; i < a.size(); ++i) a[i] = " -0y*"[i % 5];
  LearyScores s = Scored({a});
  EXPECT_EQ(s.agreedCount, 0);
  // With nothing agreed there is no count to divide by, and the mean must still come out as 0.
  EXPECT_EQ(s.meanIntensity, 0);
  EXPECT_EQ(s.dominance, 0);
  EXPECT_EQ(s.love, 0);
  EXPECT_EQ(s.pointOctant, 3);  // normalised 46 and 47, as with everything agreed
}

TEST(LearyScoring, AGroupGetsTheTruncatedMeansOfItsBlanks) {
  // Sector 0 counts 8, 7 and 7: 22 / 3 = 7. Intensity groups of the three: g1 3, g2 8, g3 7, g4 4.
  LearyAnswers first = SectorsAgreed({0});
  LearyAnswers second = first;
  second[0] = '-';  // statement 1
  LearyAnswers third = first;
  third[112] = '-';  // statement 113
  LearyScores s = Scored({first, second, third}, 'u');
  EXPECT_EQ(s.sectorCounts[0], 7);
  EXPECT_EQ(s.octantSums[0], 7);
  // g1 = 2 / 3 = 0, g2 = 9 / 3 = 3, g3 = 9 / 3 = 3, g4 = 2 / 3 = 0
  EXPECT_EQ(s.agreedCount, 6);
  // The divisor is the sum of the truncated group means, 0 + 3 + 3 + 0 = 6, not the truncated mean
  // of all agreed statements, 22 / 3 = 7. The result is 15 / 6 = 2.
  EXPECT_EQ(s.meanIntensity, (0 + 2 * 3 + 3 * 3 + 4 * 0) / 6);
  EXPECT_EQ(zor::DominanceColumn(s), 8);
  EXPECT_EQ(zor::LoveColumn(s), 10);
}

TEST(LearyScoring, AGroupLargerThanSixteenBitSumsHoldIsStillAveraged) {
  // A sector totals only 2000 * 8 = 16000, but an intensity group of 48 statements reaches 96000,
  // beyond signed and unsigned 16-bit sums alike.
  std::vector<LearyAnswers> blanks(2000, AllAgreed());
  LearyScores s = Scored(blanks, 'u');
  EXPECT_EQ(s.sectorCounts[5], 8);
  EXPECT_EQ(s.agreedCount, 128);
  EXPECT_EQ(s.meanIntensity, 2);
}

TEST(LearyScoring, PersonalFieldsStayAsTheCallerFilledThem) {
  LearyScores s;
  std::strcpy(s.raterName, "Rater");
  s.sex = 'w';
  s.ratingKind = '1';
  LearyAnswers a = AllAgreed();
  zor::ComputeLearyScores({&a, 1}, s);
  EXPECT_STREQ(s.raterName, "Rater");
  EXPECT_EQ(s.sex, 'w');
  EXPECT_EQ(s.ratingKind, '1');
}

TEST(LearyNorms, ValuesBeyondTheTableTakeItsEndRows) {
  struct Case {
    int raw, column, norm;
  };
  // In column 6 raw 27 gives 76 and 28 gives 78, so 28 still has its own row, and 29 repeats the
  // 78. The 16-bit extremes must also land on an end row instead of indexing outside the table.
  const Case cases[] = {{-25, 2, 25}, {-22, 2, 25},    {-23, 11, 27}, {30, 0, 77}, {28, 6, 78},
                        {29, 6, 78},  {27, 6, 76},     {0, 0, 46},    {0, 11, 43}, {-1, 4, 50},
                        {13, 9, 66},  {-32768, 8, 20}, {32767, 8, 80}};
  for (const Case& c : cases) {
    EXPECT_EQ(zor::NormaliseLeary(c.raw, c.column), c.norm) << c.raw << " " << c.column;
  }
}

TEST(LearyNorms, ColumnsOfSexAndRatingKind) {
  struct Case {
    char sex, kind;
    int dominance, love;
  };
  // The columns follow a sum: 0, 4 or 8 for 'm', 'w' or 'u', plus 2 for love, plus 1 for kind '1'.
  // Love for 'w' and '1' is 4 + 2 + 1 = 7.
  const Case cases[] = {{'m', '0', 0, 2}, {'m', '1', 1, 3},  {'w', '0', 4, 6},
                        {'w', '1', 5, 7}, {'u', '0', 8, 10}, {'u', '1', 9, 11}};
  for (const Case& c : cases) {
    LearyScores s;
    s.sex = c.sex;
    s.ratingKind = c.kind;
    EXPECT_EQ(zor::DominanceColumn(s), c.dominance) << c.sex << c.kind;
    EXPECT_EQ(zor::LoveColumn(s), c.love) << c.sex << c.kind;
  }
}

TEST(LearyAdaptiveForm, BySquaredDistance) {
  struct Case {
    int dominance, love, level;
  };
  // The sum of squares is limited at 4, 64 and 196, each limit belonging to the lower level: (2,
  // 0) gives 4 and level 0, (2, 1) gives 5 and level 1, (14, 1) gives 197 and level 3.
  const Case cases[] = {{0, 0, 0},  {2, 0, 0},    {0, -2, 0}, {2, 1, 1},  {8, 0, 1},
                        {-8, 0, 1}, {8, 1, 2},    {1, -8, 2}, {14, 0, 2}, {14, 1, 3},
                        {16, 0, 3}, {-38, 38, 3}, {1, 0, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(zor::AdaptiveLevel(c.dominance, c.love), c.level) << c.dominance << " " << c.love;
  }
}

TEST(LearyPointT, OctantsCountedCounterclockwiseFromTheTop) {
  struct Case {
    int x, y, octant;
  };
  // The pairs at x = 20 straddle the 22.5 and 67.5 degree lines, which pass at about 8.28 and
  // 48.28 there: y = 8 is still octant 6 and 9 is octant 7, 48 is still 7 and 49 is octant 0.
  const Case cases[] = {
      {0, 0, 4},
      {0, 20, 0},
      {-20, 20, 1},
      {-20, 0, 2},
      {-20, -20, 3},
      {0, -20, 4},
      {20, -20, 5},
      {20, 0, 6},
      {20, 20, 7},
      {-3, -4, 3},
      {0, 1, 0},
      {1, 0, 5},
      {-1, 0, 3},
      {20, 8, 6},
      {20, 9, 7},
      {20, 48, 7},
      {20, 49, 0},
      {-20, 48, 1},
      {-20, 49, 0},
      {-20, -7, 2},
      {-20, -8, 3},
      // Just beside the centre the lines round to 0 and 2: (1, 0) lies below the 67.5 degree
      // line. (-3 * 41) / 100 is -1 toward zero (floor would give -2 and the octant DE).
      {-3, -1, 3},
  };
  // PointOctant takes normalised values, whose centre is 50, while the table above is written
  // relative to that centre.
  for (const Case& c : cases) {
    EXPECT_EQ(zor::PointOctant(c.x + 50, c.y + 50), c.octant) << c.x << " " << c.y;
  }
}

TEST(LearyTables, LabelWidths) {
  for (int s = 0; s < zor::kLearySectors; ++s) EXPECT_EQ(zor::SectorLabel(s).size(), 34U) << s;
  for (int k = 0; k < zor::kLearyOctants; ++k) EXPECT_EQ(zor::OctantLabel(k).size(), 35U) << k;
  EXPECT_EQ(zor::AdaptiveFormLabel(3), "Экстремальная адаптивная форма"_cp);
}

}  // namespace
