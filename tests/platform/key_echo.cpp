// A program for the end-to-end test of the terminal's keys: row 0 says it is ready, row 1
// shows how many keys came and the PC code of the last one, row 2 where the pointer is, row 3
// the codes of the last eight keys. "Q" ends it with status 0.
#include <cstdio>
#include <string>

#include "platform/machine/platform.h"
#include "platform/terminal/terminal.h"

namespace {

void Show(int row, const std::string& text) {
  for (int c = 0; c < pc::kCols; ++c) {
    pc::Cell cell{static_cast<std::uint8_t>(c < static_cast<int>(text.size()) ? text[c] : ' '),
                  0x07};
    pc::WriteCells(row, c, &cell, 1);
  }
}

int EchoKeys() {
  Show(0, "READY");
  pc::PointerShow();
  int count = 0;
  std::string trail;
  while (true) {
    if (!pc::WaitInputUntil(pc::kNoDeadline)) {
      pc::PointerState p = pc::ReadPointer();
      char text[48];
      std::snprintf(text, sizeof text, "P=%d,%d,%s", p.x, p.y, p.left ? "down" : "up");
      Show(2, text);
      continue;
    }
    pc::KeyCode key = pc::WaitKey();
    if (key == pc::key::Ascii('Q')) {
      return 0;
    }
    char text[32];
    std::snprintf(text, sizeof text, "N=%d K=%04X", ++count, key);
    Show(1, text);
    std::snprintf(text, sizeof text, " %04X", key);
    trail += text;
    if (trail.size() > 40) {
      trail.erase(0, 5);
    }
    Show(3, "T=" + trail);
  }
}

}  // namespace

int main() {
  return pc::RunOnTerminal(EchoKeys);
}
