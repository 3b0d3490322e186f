// The pointing device in 640x200 virtual pixels (8x8 per text cell), the wait for a key or a
// click, and the key codes the menus read.
#pragma once

namespace vt3 {

// Resets the pointer driver (the pointer is hidden and centred) and notes whether one answered.
void PointerReset();
bool PointerAvailable();
void PointerShow();
void PointerHide();
void PointerMove(int x, int y);

struct PointerPoll {
  bool left = false;
  int column = 0, row = 0;  // 0-based cell, left unchanged without a pointer
};
// Reads the button and the cell under the pointer into `poll`; without a pointer the button
// reads as released and the cell stays as it was.
void PollPointer(PointerPoll& poll);

// Waits until a key is waiting or the left button is down, then drops the waiting keys.
void WaitKeyOrClick();

// One key as the menus read it: the character upper-cased, or the scan code of a key
// without a character.
int ReadUpperCode();

}  // namespace vt3
