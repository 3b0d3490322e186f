// The Leary scoring: the agreed statements of one blank, or of a group of blanks, become the
// counts of the sectors and octants, DOM, LOV, AIN and NIC; the norms, the octant of point T
// and the adaptive form complete the scores.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "core/records/blank_records.h"

namespace zor {

// The answers of one blank: statement n at position n - 1, '+' for an agreed one.
using LearyAnswers = std::array<char, kLearyStatements>;

// Fills sectorCounts, octantSums, dominance, love, meanIntensity and agreedCount from the
// answers of the chosen blanks; a group gets the mean of its blanks' counts.
void ComputeLearyScores(std::span<const LearyAnswers> blanks, LearyScores& scores);

// The normalised value of a raw DOM or LOV in a norm column 0-11; values beyond the table
// take its end rows.
std::int16_t NormaliseLeary(int raw, int column);

// The norm columns of the record's respondent and rating kind.
int DominanceColumn(const LearyScores& scores);
int LoveColumn(const LearyScores& scores);

// The octant 0-7 of point T at (normLove - 50, normDominance - 50), counterclockwise from AP
// at the top.
std::int16_t PointOctant(int normLove, int normDominance);
// The adaptive form 0-3 of a raw DOM and LOV: how far the point lies from the origin.
std::int16_t AdaptiveLevel(int dominance, int love);

// Fills normDominance, normLove, pointOctant and adaptiveLevel.
void CompleteLearyScores(LearyScores& scores);

// The complete scores of one stored blank, its personal fields included: what its results
// window and report show.
LearyScores ScoreLearyRecord(const char* record);

}  // namespace zor
