// The Yampolsky results window: the interpretation text, the report, and at the expert level
// three tables of the scales, chosen by the digit keys.
#pragma once

#include <string>

#include "core/records/blank_records.h"
#include "platform/machine/platform.h"
#include "zor/results/yampolsky_scoring.h"

namespace zor {

// Runs the window until it is left; draws over the whole screen and leaves it so.
void ShowYampolskyResults(const YampolskyBlank& blank, const YampolskyResult& result);

// The interpretation text in the viewer; returns the key that ended it, Esc when there is no
// text.
pc::KeyCode ShowYampolskyText(const YampolskyResult& result);

// Each draws its table into the work area and returns.
void ShowYampolskyOverview(const YampolskyResult& result);
void ShowRankedByPercent(const YampolskyResult& result);
void ShowRankedByZ(const YampolskyResult& result);
void ShowRankedByZGroups(const YampolskyResult& result);

// The 14 characters of a scale's values in the tables: raw score, percentage, Z score.
std::string ScoreCell(const YampolskyResult& result, int scale);
// A Z score in tenths as a sign character (blank or '-'), a digit, a point and a digit.
std::string ZText(int z);

}  // namespace zor
