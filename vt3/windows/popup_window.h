// Framed pop-up windows that save and restore the screen under them, and direct cell writes
// in the coordinates of the current output window.
#pragma once

#include <cstdint>
#include <string_view>

namespace vt3 {

// Opens a window with its frame at screen columns x1..x2 and rows y1..y2 (1-based); the
// output window becomes the inside of the frame, and the focus its first cell. Windows too
// close to the right or bottom edge get no shadow.
void OpenWindow(int x1, int y1, int x2, int y2, std::string_view title, std::uint8_t titleAttr,
                std::uint8_t frameAttr, bool shadow);
// Closes the top window and gives back the screen, output window, cursor, focus and colours
// it found; does nothing when no window is open.
void CloseWindow();
int OpenWindowCount();

// Cells written straight into the screen from (column, row) of the output window, running on
// into the following rows; cells outside the output window are skipped. The cursor stays.
void PutCellRun(int column, int row, int count, std::uint8_t ch, std::uint8_t attr);
void PutCellText(int column, int row, std::string_view text, std::uint8_t attr);
// Puts the focus on (column, row) of the output window; the cursor stays.
void FocusAt(int column, int row);
// Repaints `count` cells from the cursor to the right with `attr`, keeping their characters.
void RecolourCells(int count, std::uint8_t attr);

}  // namespace vt3
