// The modes menu "РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ" and its F1 hint.
#pragma once

#include "vt3/run_state.h"

namespace vt3 {

// Returns the chosen mode 1-4, or 0 for the end of work; keeps it in state.menuSelection.
// In the automatic run the menu is not drawn and the modes follow one another.
int RunModesMenu(RunState& state);
void ShowMenuHint();

}  // namespace vt3
