// Scoring a Yampolsky blank: raw scores, percentages and Z scores of the 25 scales, and their
// rankings. Integer arithmetic on 16-bit values; divisions truncate toward zero.
#pragma once

#include <cstdint>

#include "core/records/blank_records.h"

namespace zor {

// Rankings hold scale numbers in ascending order of their value: the last is the highest.
struct YampolskyResult {
  std::int16_t rawScores[25];  // 0 for the composite scales
  std::int16_t percents[25];
  std::int16_t zScores[25];  // in tenths: -17 is -1.7
  std::int16_t orderByPercent[25];
  std::int16_t orderByZ[25];
  std::int16_t orderLevel1[11];  // scales 0-10
  std::int16_t orderLevel2[10];  // scales 11-20
  std::int16_t orderLevel3[4];   // scales 21-24
};

YampolskyResult ComputeYampolskyResult(const YampolskyBlank& blank);
// Its raw scores, percentages and Z scores alone, without the rankings.
YampolskyResult ComputeYampolskyScores(const YampolskyBlank& blank);

// Sorts values[first..last] ascending and makes every exchange in order[first..last] too.
// The order of equal values is that of this very quicksort: the rankings depend on it.
void SortWithIndex(std::int16_t* values, std::int16_t* order, int first, int last);

}  // namespace zor
