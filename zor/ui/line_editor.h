// The masked line editor of every typed input: names, folders and dates.
#pragma once

#include <cstdint>
#include <string_view>

#include "zor/ui/screen.h"

namespace zor {

// Edits `buffer` (room for mask.size() + 1 bytes) in place at (row, col). In the mask '9'
// takes a digit or a blank, 'X' any character from 0x20 up; other characters are fixed and
// skipped. Mode 'K' wipes the old value with the first character typed, 'd' keeps it.
// Returns the key that ended the editing (Enter, Esc, Up, Down, PgUp or PgDn; Esc keeps the
// old value), or 0 when the field would run past column 79.
KeyCode EditLine(int row, int col, char mode, char* buffer, std::string_view mask,
                 std::uint8_t normalAttr, std::uint8_t editAttr);

}  // namespace zor
