// The Eysenck map with the respondent's point, the line of indicators, and the two result
// screens of the program.
#pragma once

#include "vt3/flow/run_state.h"
#include "vt3/windows/text_output.h"

namespace vt3 {

void DrawEysenckMap(TextOutput& out, const EysenckScores& scores, std::uint8_t sex);
void ShowResults(const TestRun& run);
void ShowTemperamentTable();

}  // namespace vt3
