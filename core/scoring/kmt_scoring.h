// The answers and the score of the self-test.
#pragma once

#include <cstdint>

#include "core/scoring/kmt_texts.h"

namespace kmt {

using CommScore = std::int16_t;

// Whether the answer is none of y, n, s in either case, so the question is asked again.
bool ValidateAnswer(char answer);
// The score after the answer: "да" counts two, "иногда" one, "нет" nothing.
CommScore AnswerPoints(char answer, CommScore score);
// The band whose range holds the score (0 to 32).
const ResultBand& BandOf(CommScore score);

}  // namespace kmt
