// The scoring key of the inventory and the norms of its three scales.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/records/vt3_run.h"

namespace vt3 {

enum class Scale : std::uint8_t { kExtraversion, kNeuroticism, kLie };

EysenckScores ScoreAnswers(const Answers& answers);

// 1 (low) to 5 (high).
using ScaleLevel = int;
ScaleLevel LevelOf(Scale scale, int score, std::uint8_t sex);
// The level word as the results line prints it, in CP866.
std::string_view LevelWord(ScaleLevel level);

}  // namespace vt3
