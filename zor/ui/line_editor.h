// The masked line editor of every typed input: names, folders and dates.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "zor/ui/screen.h"

namespace zor {

// A line being edited: the working copy (the mask's fixed characters in place), the cursor
// (-1 when the mask has no editable position) and the modes.
struct LineEdit {
  std::string_view mask;
  std::string text;
  int cursor = 0;
  bool insert = false;
  bool mayWipe = false;  // the first character typed wipes the old value
};

// What a key did to the line, for the loop to show.
enum class LineChange {
  kNone,     // at most the cursor or the insert mode changed
  kRefused,  // the key has no use here: the error chirp
  kRedraw,   // the line changed from position `from` on
  kEnd,      // Enter, Esc, Up, Down, PgUp or PgDn: the editing ends
};

struct LineStep {
  LineChange change = LineChange::kNone;
  int from = 0;
  bool wiped = false;  // the old value went first
};

// The line as the editing starts on `buffer` (read up to its terminator or the mask's length).
LineEdit BeginLineEdit(std::string_view mask, char mode, const char* buffer);
// The effect of `key` on the line.
LineStep StepLine(LineEdit& line, KeyCode key);

// Edits `buffer` (room for mask.size() + 1 bytes) in place at (row, col). In the mask '9'
// takes a digit or a blank, 'X' any character from 0x20 up; other characters are fixed and
// skipped. Mode 'K' wipes the old value with the first character typed, 'd' keeps it.
// Returns the key that ended the editing (Enter, Esc, Up, Down, PgUp or PgDn; Esc keeps the
// old value), or 0 when the field would run past column 79.
KeyCode EditLine(int row, int col, char mode, char* buffer, std::string_view mask,
                 std::uint8_t normalAttr, std::uint8_t editAttr);

}  // namespace zor
