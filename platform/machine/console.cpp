/*
 * Keeps an output window and an attribute, and turns text and line input into cell writes on the
 * platform's screen. The cursor is not stored here: X and Y derive it from the screen cursor and
 * Place sets that, so a MoveCursor elsewhere also moves where Write goes on. ReadLine echoes
 * through Write, so typed text wraps and scrolls like any other.
 */
#include "platform/machine/console.h"

#include "platform/machine/platform.h"

namespace pc::con {

namespace {

struct Console {
  WindowRect win;
  std::uint8_t attr = 0x07;
};

Console& C() {
  static Console console;
  return console;
}

int Width() {
  return C().win.x2 - C().win.x1 + 1;
}
int Height() {
  return C().win.y2 - C().win.y1 + 1;
}

// Cursor in window coordinates, from the screen cursor.
int X() {
  // Screen columns count from 0 while x1 and the result count from 1, hence the 2. With x1 = 11,
  // screen column 10 gives 10 - 11 + 2 = 1.
  return CursorCol() - C().win.x1 + 2;
}
int Y() {
  return CursorRow() - C().win.y1 + 2;
}

void Place(int x, int y) {
  MoveCursor(C().win.y1 + y - 2, C().win.x1 + x - 2);
}

void LineFeed() {
  int y = Y();
  if (y >= Height()) {
    const WindowRect& w = C().win;
    ScrollUp(w.y1 - 1, w.x1 - 1, w.y2 - 1, w.x2 - 1, 1, C().attr);
    Place(X(), Height());
  } else {
    Place(X(), y + 1);
  }
}

}  // namespace

void SetWindow(int x1, int y1, int x2, int y2) {
  if (x1 < 1 || y1 < 1 || x2 > kCols || y2 > kRows || x1 > x2 || y1 > y2) return;
  C().win = {x1, y1, x2, y2};
  Place(1, 1);
}

WindowRect Window() {
  return C().win;
}
void SetAttr(std::uint8_t attr) {
  C().attr = attr;
}
std::uint8_t Attr() {
  return C().attr;
}

void SetTextColour(int colour) {
  auto& a = C().attr;
  // Bits 4-6, the background, stay; the colour and blink bits are replaced. Colour 4 on 0x1F gives
  // 0x14.
  a = static_cast<std::uint8_t>((a & 0x70) | (colour & 0x8F));
}

void SetTextBackground(int colour) {
  auto& a = C().attr;
  a = static_cast<std::uint8_t>((a & 0x8F) | ((colour & 0x07) << 4));
}

void ClrScr() {
  const WindowRect& w = C().win;
  // A count of 0 lines makes ScrollUp blank the whole rectangle.
  ScrollUp(w.y1 - 1, w.x1 - 1, w.y2 - 1, w.x2 - 1, 0, C().attr);
  Place(1, 1);
}

void ClrEol() {
  Cell blank{' ', C().attr};
  int row = CursorRow();
  for (int c = CursorCol(); c <= C().win.x2 - 1; ++c) WriteCells(row, c, &blank, 1);
}

void GotoXY(int x, int y) {
  if (x < 1 || y < 1 || x > Width() || y > Height()) return;
  Place(x, y);
}

int WhereX() {
  return X();
}
int WhereY() {
  return Y();
}

void Write(std::string_view text) {
  for (char ch : text) {
    auto b = static_cast<std::uint8_t>(ch);
    switch (b) {
      case '\r':
        Place(1, Y());
        break;
      case '\n':
        LineFeed();
        break;
      case 0x07:
        Bell();
        break;
      case '\b':
        if (X() > 1) Place(X() - 1, Y());
        break;
      default: {
        Cell cell{b, C().attr};
        WriteCells(CursorRow(), CursorCol(), &cell, 1);
        // The wrap comes right after the last column is written, so filling the bottom row scrolls
        // the window at once.
        if (X() >= Width()) {
          Place(1, Y());
          LineFeed();
        } else {
          Place(X() + 1, Y());
        }
      }
    }
  }
}

void WriteLn(std::string_view text) {
  Write(text);
  Write("\r\n");
}

namespace {

std::optional<std::string> ReadLine(std::size_t maxLength, bool escGivesUp) {
  std::string line;
  for (;;) {
    KeyCode k = WaitKey();
    // Until the first key the focus may stand on the question; then on what is typed.
    FocusOnCursor();
    std::uint8_t ch = CharOf(k);
    if (ch == '\r') break;
    if (ch == 0x1B && escGivesUp) return std::nullopt;
    if (ch == '\b') {
      if (!line.empty()) {
        line.pop_back();
        Write("\b \b");
      }
      continue;
    }
    // Keys without a character have code 0 and are dropped here, as are those beyond maxLength,
    // without an echo.
    if (ch < 0x20 || line.size() >= maxLength) continue;
    line += static_cast<char>(ch);
    Write(std::string_view(reinterpret_cast<const char*>(&ch), 1));
  }
  Write("\r\n");
  return line;
}

}  // namespace

std::string ReadLn(std::size_t maxLength) {
  // The result always holds a string, since ReadLine returns nullopt only when escGivesUp is true.
  return *ReadLine(maxLength, false);
}

std::optional<std::string> ReadLnOrEsc(std::size_t maxLength) {
  return ReadLine(maxLength, true);
}

}  // namespace pc::con
