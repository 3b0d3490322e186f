// The test run: the form, the instruction, the 57 questions, the scoring and the append to
// the results table; and the frame and corner tag of the test screens.
#pragma once

#include <string>

#include "vt3/run_state.h"

namespace vt3 {

void RunTest(const std::string& dataDir, TestRun& run);
// 1 for "Да", 2 for "Нет".
std::int16_t AskYesNo();
void DrawTestFrame();

enum class CornerTag { kInput, kOutput };
void ShowCornerTag(CornerTag kind);

}  // namespace vt3
