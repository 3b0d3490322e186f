// Text output through a current output window, as the PC's console runtime offered it:
// 1-based window-relative coordinates, a current attribute, writing that wraps and scrolls,
// and line input with Backspace and Enter echoed at the cursor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace pc::con {

struct WindowRect {
  int x1 = 1, y1 = 1, x2 = 80, y2 = 25;  // 1-based screen columns and rows, both included
};

void SetWindow(int x1, int y1, int x2, int y2);  // ignored when it does not fit the screen
WindowRect Window();
void SetAttr(std::uint8_t attr);
std::uint8_t Attr();
void SetTextColour(int colour);      // foreground 0-15, +128 blinks
void SetTextBackground(int colour);  // background 0-7

void ClrScr();  // blanks the window in the current attribute, cursor to (1, 1)
void ClrEol();
void GotoXY(int x, int y);  // window-relative; ignored outside the window
int WhereX();
int WhereY();
// Writes CP866 text at the cursor: CR returns to column 1, LF moves down, BEL sounds the
// bell, BS moves left; the last column wraps and the bottom row scrolls the window.
void Write(std::string_view text);
void WriteLn(std::string_view text = {});
// Reads a line: printable keys are echoed, Backspace takes the last one back, Enter ends the
// line (the cursor goes to the next line). Keys without a character are ignored.
std::string ReadLn(std::size_t maxLength = 127);
// The same, but Esc gives up the line: nothing is returned.
std::optional<std::string> ReadLnOrEsc(std::size_t maxLength = 127);

}  // namespace pc::con
