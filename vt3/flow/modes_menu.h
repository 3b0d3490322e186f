// The modes menu "РЕЖИМЫ  РАБОТЫ ПРОГРАММЫ" and its F1 hint.
#pragma once

#include <cstdint>

#include "vt3/flow/run_state.h"

namespace vt3 {

// The colours the menu leaves to the mode it hands on: white on blue.
inline constexpr std::uint8_t kModeAttr = 0x1F;

// The modes by their number in the menu; the menu's last item, "Окончание работы", chooses
// kEndOfWork.
enum class Mode {
  kEndOfWork,
  kTestRun,
  kShowResults,
  kPrintResults,
  kInterpretation,
};

// Returns the chosen mode and keeps its number in state.menuSelection. In the automatic run
// the menu is not drawn and the modes follow one another.
Mode RunModesMenu(RunState& state);
void ShowMenuHint();

}  // namespace vt3
