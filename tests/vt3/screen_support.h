// The start of a vt3 screen test: a fresh headless machine and the program's modules as a
// fresh start finds them.
#pragma once

#include <string>

#include "platform/headless/headless.h"
#include "platform/machine/console.h"
#include "vt3/windows/line_editor.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3test {

// Installs the headless machine with the script and gives the program a whole-screen window.
// What vt3's modules keep from one run to the next is reset on the way: the windows left open
// are closed onto the old screen, the key translation is off, and the pointer driver is reset
// for the new machine.
inline void Start(const headless::Script& script, const headless::Options& options = {}) {
  while (vt3::OpenWindowCount() > 0) {
    vt3::CloseWindow();
  }
  vt3::SetTranslateKeys(false);
  headless::Install(script, options);
  vt3::PointerReset();
  pc::con::SetWindow(1, 1, 80, 25);
  pc::con::SetAttr(0x07);
}

// Row of the screen, 1-based as the program counts it.
inline std::string ScreenRow(int row) {
  return headless::Row(row - 1);
}

}  // namespace vt3test
