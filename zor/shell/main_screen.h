// The screens under the main menu's actions, also drawn when a run left unfinished is taken up
// again before the menu.
#pragma once

#include "core/records/test_kind.h"

namespace zor {

// The frame, title and foot of the main menu's screen.
void DrawMainFrame();
// The screen under a simple test run's form.
void DrawSimpleRunScreen(TestKind test);

}  // namespace zor
