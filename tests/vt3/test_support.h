// Helpers shared by the vt3 screen tests.
#pragma once

#include <string>

#include "platform/console.h"
#include "platform/headless.h"

namespace vt3test {

// Installs the headless machine with the script and gives the program a whole-screen window.
inline void Start(const headless::Script& script, const headless::Options& options = {}) {
  headless::Install(script, options);
  pc::con::SetWindow(1, 1, 80, 25);
  pc::con::SetAttr(0x07);
}

// Row of the screen, 1-based as the program counts it.
inline std::string ScreenRow(int row) {
  return headless::Row(row - 1);
}

}  // namespace vt3test
