/*
 * Guards the platform's pointer calls with one shared flag, set by PointerReset. Until that has
 * run and found a pointer, the other pointer calls do nothing and PollPointer reports no button,
 * so callers need no check of their own.
 */
#include "vt3/windows/pointer.h"

#include <cmath>

#include "platform/machine/platform.h"

namespace vt3 {

namespace {
bool& Present() {
  static bool present = false;
  return present;
}
}  // namespace

void PointerReset() {
  Present() = pc::PointerPresent();
  if (!Present()) return;
  pc::PointerHide();
  pc::PointerMove(320, 100);
}

bool PointerAvailable() {
  return Present();
}

void PointerShow() {
  if (Present()) pc::PointerShow();
}

void PointerHide() {
  if (Present()) pc::PointerHide();
}

void PointerMove(int x, int y) {
  if (Present()) pc::PointerMove(x, y);
}

void PollPointer(PointerPoll& poll) {
  if (!Present()) {
    poll.left = false;
    return;
  }
  pc::PointerState s = pc::ReadPointer();
  poll.left = s.left;
  poll.column = static_cast<int>(std::lround(s.x / 640.0 * 80.0));
  poll.row = static_cast<int>(std::lround(s.y / 200.0 * 25.0));
}

void WaitKeyOrClick() {
  PointerReset();
  PointerPoll poll;
  for (;;) {
    if (pc::KeyWaiting()) break;
    PollPointer(poll);
    if (poll.left) break;
    pc::WaitInputUntil(pc::kNoDeadline);
  }
  pc::FlushKeys();
}

int ReadUpperCode() {
  int ch = pc::ReadChar();
  // A zero announces a key without a character; its scan code must be read at once, or it would
  // pass for the next key.
  if (ch == 0) return pc::ReadChar();
  if (ch >= 'a' && ch <= 'z') ch -= 'a' - 'A';
  return ch;
}

}  // namespace vt3
