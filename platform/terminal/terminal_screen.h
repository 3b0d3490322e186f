// Screen output of the terminal backend: PC attributes as terminal colours, CP866 codes as
// their glyphs, and the bytes that bring the terminal up to date with the cell buffer.
// Pure code, no tty: the backend writes what Painter produces.
#pragma once

#include <cstdint>
#include <string>

#include "platform/machine/backend.h"

namespace pc::term {

// A PC colour (0-7, blue in bit 0) as an ANSI colour (red in bit 0).
constexpr int AnsiOf(int pcColour) {
  return ((pcColour & 1) << 2) | (pcColour & 2) | ((pcColour & 4) >> 2);
}

// The 256-colour palette's brown: ANSI colour 3 is shown as yellow or olive by most
// terminals, while the PC's colour 6 is brown.
inline constexpr int kBrown256 = 130;

// Terminal colours: 0-15 the ANSI colours, 16-255 the xterm palette, -1 the default.
struct Style {
  int fg = -1;
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  friend bool operator==(const Style&, const Style&) = default;
};

// The style of a PC attribute on a terminal with `colours` colours: 16 and more show the
// bright foregrounds as bright colours, 8 as bold; fewer than 8 is a monochrome terminal,
// where some backgrounds show reversed and the brightest inks bold, so that every bar and
// mark of the programs' colour schemes stays visible.
Style StyleOf(std::uint8_t attr, int colours);
// An SGR sequence that sets exactly this style.
void AppendSgr(std::string& out, const Style& style);
// The shortest SGR sequence that turns `from` into `to` (nothing when they are equal).
void AppendSgrChange(std::string& out, const Style& from, const Style& to);
// The glyph of a CP866 code in UTF-8; never a control character.
void AppendGlyph(std::string& out, std::uint8_t code);

// What the backend learns of the terminal from its description.
struct Caps {
  int colours = 8;
  std::string hideCursor = "\x1B[?25l";
  std::string normalCursor = "\x1B[?25h";  // visible, as the terminal shows it by default
  std::string bigCursor = "\x1B[?25h";     // visible and more so (a block where it can)
  // Cursor styles of terminals that can set them (DECSCUSR); empty where they cannot.
  std::string underlineStyle;
  std::string barStyle;
  std::string blockStyle;
  std::string defaultStyle;
  bool mouse = false;  // the terminal reports the pointer when asked
  // Scrolling by the terminal: a region of rows (csr, of the form ESC [ top ; bottom r), its
  // lines moved up one at its bottom row (ind) and down one at its top row (ri), or n at once
  // (indn, rin, of the forms ESC [ n S and ESC [ n T). Without a region nothing is scrolled.
  bool scrollRegion = false;
  std::string lineUp;
  std::string lineDown;
  bool linesUp = false;
  bool linesDown = false;
};
// Reads the description named by TERM; what it lacks keeps the defaults above.
Caps LoadCaps(int fd);
// Bytes that show the cursor as the terminal had it before the program.
std::string CursorGivenBack(const Caps& caps);

// What the terminal shows of the program's 80x25, as far as the painter knows it.
struct Shown {
  Cell cells[kRows][kCols];
  bool rowKnown[kRows] = {};
  Style style;
  bool styleKnown = false;
  int row = -1;  // where the terminal's cursor is; -1 when not known
  int col = -1;
};

// Where the programs' 80x25 stands on a larger terminal.
enum class Placement : std::uint8_t { kCentred, kTopLeft };
// The placement named by the environment (PSY_SCREEN_PLACE=top-left keeps the top left
// corner; anything else, or nothing, centres).
Placement PlacementFromEnvironment();

// Keeps what the terminal shows and sends only the cells that changed; rows that the terminal
// shows already, elsewhere, are moved there by scrolling when that takes fewer bytes.
struct Painter {
  Caps caps;
  int termCols = kCols;  // the terminal's width
  // The terminal's row and column (0-based) where the programs' row 0 and column 0 stand.
  int top = 0;
  int left = 0;
  // Takes the terminal's size and puts the 80x25 where `placement` says: in the middle of a
  // larger terminal, or in its top left corner.
  void Place(int cols, int rows, Placement placement);
  // Appends the bytes that make the terminal show `screen`, its cursor included.
  void Paint(const Screen& screen, std::string& out);
  // Forgets what the terminal shows (it was cleared or resized): the next Paint sends all.
  void Invalidate();

 private:
  void PaintCells(Shown& shown, const Screen& screen, std::string& out) const;
  void MoveTo(Shown& shown, const Screen& screen, int row, int col, std::string& out) const;
  Shown shown_;
  CursorShape shape_ = CursorShape::kNormal;
  bool shapeKnown_ = false;
};

// Bytes that clear the terminal and say it is smaller than the 80x25 the programs need.
std::string TooSmallNotice(int cols, int rows);

}  // namespace pc::term
