// The Yampolsky results window: the interpretation text, the report, and at the expert level
// three tables of the scales, chosen by the digit keys.
#pragma once

#include <string>

#include "core/records/blank_records.h"
#include "core/scoring/yampolsky_scoring.h"
#include "platform/machine/platform.h"

namespace zor {

// Scores the blank and runs the results window over the saved screen, which it then puts
// back as it was.
void ShowYampolskyResults(const YampolskyBlank& blank);

// Runs the window until it is left; draws over the whole screen and leaves it so.
void RunYampolskyResultsWindow(const YampolskyBlank& blank, const YampolskyResult& result);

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

}  // namespace zor
