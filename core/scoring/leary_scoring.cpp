/*
 * Scores the Leary test in two stages. The first counts the agreed statements per sector and
 * intensity group, averages them over the blanks given, and derives the octant sums, dominance,
 * love and mean intensity; the second turns dominance and love into norms, an octant and an
 * adaptive form. CompleteLearyScores reads what ComputeLearyScores wrote, plus the sex and rating
 * kind, so those must be in place before it. ScoreLearyRecord runs the whole chain for one stored
 * blank.
 */
#include "core/scoring/leary_scoring.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "core/scoring/leary_tables.h"

namespace zor {

namespace {

// Sectors repeat every 16 statements: 1, 17 and 33 all fall in sector 0.
constexpr int SectorOf(int statement) {
  return (statement - 1) % kLearySectors;
}

// Intensity groups 1-4 of statements 1-16, 17-64, 65-112 and 113-128.
constexpr int IntensityOf(int statement) {
  return statement <= 16 ? 1 : statement <= 64 ? 2 : statement <= 112 ? 3 : 4;
}

enum Octant { kAP, kBC, kDE, kFG, kHI, kJK, kLM, kNO };

struct PointTest {
  bool t1, t2, t3, t4;
  std::int16_t octant;
};

// The sides of the lines at 22.5 and 67.5 degrees on which point T lies.
constexpr PointTest kPointOctants[] = {
    {true, true, true, true, kAP},      //
    {true, true, false, true, kBC},     //
    {true, false, false, true, kDE},    //
    {false, false, false, true, kFG},   //
    {false, false, false, false, kHI},  //
    {false, false, true, false, kJK},   //
    {false, true, true, false, kLM},    //
    {true, true, true, false, kNO},     //
};

int NormBlock(char sex) {
  switch (sex) {
    case 'w':
      return 4;
    case 'u':
      return 8;
    default:
      return 0;
  }
}

int RatingOffset(char ratingKind) {
  return ratingKind == '0' ? 0 : 1;
}

}  // namespace

void ComputeLearyScores(std::span<const LearyAnswers> blanks, LearyScores& scores) {
  // Summed in 32 bits: a large group would overflow 16-bit sums before they are averaged.
  std::array<std::uint32_t, kLearySectors> sectors{};
  std::array<std::uint32_t, 5> groups{};  // g1-g4 at 1-4
  for (const LearyAnswers& answers : blanks) {
    for (int n = 1; n <= static_cast<int>(kLearyStatements); ++n) {
      if (answers[static_cast<std::size_t>(n - 1)] == '+') {
        ++sectors[static_cast<std::size_t>(SectorOf(n))];
        ++groups[static_cast<std::size_t>(IntensityOf(n))];
      }
    }
  }
  // An empty selection divides by 1 and yields zeros.
  auto count = static_cast<std::uint32_t>(std::max<std::size_t>(blanks.size(), 1));
  for (int s = 0; s < kLearySectors; ++s) {
    // Truncated here, before the octants are summed: 7 agreements over 2 blanks count as 3.
    scores.sectorCounts[s] =
        static_cast<std::int16_t>(sectors[static_cast<std::size_t>(s)] / count);
  }
  for (std::uint32_t& g : groups) {
    g /= count;
  }
  for (int k = 0; k < kLearyOctants; ++k) {
    scores.octantSums[k] =
        static_cast<std::int16_t>(scores.sectorCounts[2 * k] + scores.sectorCounts[2 * k + 1]);
  }
  const std::int16_t* o = scores.octantSums;
  // The diagonal octants count with 7/10, about the cosine of 45 degrees, and the product is cut
  // toward 0: a diagonal sum of 5 adds 35 / 10 = 3.
  scores.dominance =
      static_cast<std::int16_t>((o[kNO] + o[kBC] - o[kFG] - o[kJK]) * 7 / 10 + o[kAP] - o[kHI]);
  scores.love =
      static_cast<std::int16_t>((o[kNO] - o[kBC] - o[kFG] + o[kJK]) * 7 / 10 + o[kLM] - o[kDE]);
  auto agreed = static_cast<int>(groups[1] + groups[2] + groups[3] + groups[4]);
  scores.agreedCount = static_cast<std::int16_t>(agreed);
  // With nothing agreed there is no mean; 0 lets the scoring go on.
  scores.meanIntensity =
      agreed == 0 ? std::int16_t{0}
                  : static_cast<std::int16_t>(static_cast<int>(groups[1] + 2 * groups[2] +
                                                               3 * groups[3] + 4 * groups[4]) /
                                              agreed);
}

std::int16_t NormaliseLeary(int raw, int column) {
  // Raw 4 reads row 26, while 35 is held to 28 and reads the last row.
  int row = std::clamp(raw, kLearyNormLowest, kLearyNormHighest) - kLearyNormLowest;
  return kLearyNormTable[row].norm[static_cast<std::size_t>(column)];
}

int DominanceColumn(const LearyScores& scores) {
  // Sex 'w' with a rating kind other than '0' gives 4 + 1 = 5; love then takes 7.
  return NormBlock(scores.sex) + RatingOffset(scores.ratingKind);
}

int LoveColumn(const LearyScores& scores) {
  return DominanceColumn(scores) + 2;
}

std::int16_t PointOctant(int normLove, int normDominance) {
  int x = normLove - 50;
  int y = normDominance - 50;
  // 41/100 and 241/100 approximate the tangents of 22.5 and 67.5 degrees. For x = 10 and y = 4, a
  // is 4 and b is 24; only t2 and t3 hold, which is LM.
  int a = x * 41 / 100;
  int b = x * 241 / 100;
  bool t1 = a < y, t2 = -a < y, t3 = -b < y, t4 = b < y;
  for (const PointTest& p : kPointOctants) {
    if (p.t1 == t1 && p.t2 == t2 && p.t3 == t3 && p.t4 == t4) {
      return p.octant;
    }
  }
  // The eight rows cover every point; the centre's octant stands for the impossible rest.
  return kHI;
}

std::int16_t AdaptiveLevel(int dominance, int love) {
  int d = dominance * dominance + love * love;
  // Ends as the distance rounded up, held to 1-16: DOM 6 and LOV 6 give d = 72, so i stops at 9
  // and the form is 2.
  int i = 1;
  while (i < 16 && i * i < d) {
    ++i;
  }
  return i <= 2 ? 0 : i <= 8 ? 1 : i <= 14 ? 2 : 3;
}

void CompleteLearyScores(LearyScores& scores) {
  scores.adaptiveLevel = AdaptiveLevel(scores.dominance, scores.love);
  scores.normDominance = NormaliseLeary(scores.dominance, DominanceColumn(scores));
  scores.normLove = NormaliseLeary(scores.love, LoveColumn(scores));
  // Needs both norms, so it comes after them.
  scores.pointOctant = PointOctant(scores.normLove, scores.normDominance);
}

LearyScores ScoreLearyRecord(const char* record) {
  LearyScores scores;
  LearyAnswers answers;
  RecordToLearyScores(record, scores, answers.data());
  ComputeLearyScores(std::span(&answers, 1), scores);
  CompleteLearyScores(scores);
  return scores;
}

}  // namespace zor
