// The PC as the programs knew it: an 80x25 screen of (CP866 byte, attribute) cells, PC key
// codes, a speaker, a clock, the timer tick, a pointer and a printer. Programs reach the
// machine only through these functions; a backend (terminal or headless) stands behind them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/base/clock.h"
#include "platform/base/key_code.h"

namespace pc {

inline constexpr int kRows = 25;
inline constexpr int kCols = 80;

struct Cell {
  std::uint8_t ch = ' ';
  std::uint8_t attr = 0x07;
  friend bool operator==(const Cell&, const Cell&) = default;
};

// Key codes as the PC keyboard service gives them.
namespace key {
inline constexpr KeyCode kEnter = 0x1C0D;
inline constexpr KeyCode kEsc = 0x011B;
inline constexpr KeyCode kBackspace = 0x0E08;
inline constexpr KeyCode kTab = 0x0F09;
inline constexpr KeyCode kUp = 0x4800;
inline constexpr KeyCode kDown = 0x5000;
inline constexpr KeyCode kLeft = 0x4B00;
inline constexpr KeyCode kRight = 0x4D00;
inline constexpr KeyCode kHome = 0x4700;
inline constexpr KeyCode kEnd = 0x4F00;
inline constexpr KeyCode kPgUp = 0x4900;
inline constexpr KeyCode kPgDn = 0x5100;
inline constexpr KeyCode kIns = 0x5200;
inline constexpr KeyCode kDel = 0x5300;
inline constexpr KeyCode kCtrlLeft = 0x7300;
inline constexpr KeyCode kCtrlRight = 0x7400;
inline constexpr KeyCode kCtrlPgUp = 0x8400;
inline constexpr KeyCode kCtrlPgDn = 0x7600;
inline constexpr KeyCode kCtrlHome = 0x7700;
inline constexpr KeyCode kCtrlEnd = 0x7500;
inline constexpr KeyCode kCtrlBreak = 0x0000;
constexpr KeyCode F(int n) {
  return static_cast<KeyCode>((0x3A + n) << 8);
}  // F1..F10
// Ctrl+letter: character 1..26 with the letter key's scan code.
KeyCode Ctrl(char letter);
// The key that types an ASCII character on a US layout (scan code and character).
KeyCode Ascii(char c);
// The key that types a Unicode character: ASCII as Ascii gives it, Cyrillic as its CP866 code
// with the scan code of its key on the Russian layout, other CP866 characters with scan code
// 0; 0 for a character with no CP866 form or whose CP866 code is a control code.
KeyCode Typed(char32_t c);
}  // namespace key

constexpr std::uint8_t ScanOf(KeyCode k) {
  return static_cast<std::uint8_t>(k >> 8);
}
constexpr std::uint8_t CharOf(KeyCode k) {
  return static_cast<std::uint8_t>(k & 0xFF);
}

// ---- screen -------------------------------------------------------------------------------
void WriteCells(int row, int col, const Cell* cells, int count);
void ReadCells(int row, int col, Cell* cells, int count);
Cell CellAt(int row, int col);
// Scrolls the rectangle (both ends included) by `lines`; freed lines are blanks in `attr`.
// lines == 0 blanks the whole rectangle.
void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr);
void ScrollDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr);

enum class CursorShape : std::uint8_t { kHidden, kNormal, kInsert, kBlock };
void SetCursorShape(CursorShape shape);
CursorShape GetCursorShape();
void MoveCursor(int row, int col);
int CursorRow();
int CursorCol();
// Switches to the 80x25 colour text mode: the terminal is always in it.
void SetColourTextMode();
// Sends the screen to the display now (it is also sent whenever the program waits).
void Present();

// ---- colours of the display --------------------------------------------------------------
// How many colours the display shows: 16 and more show every PC colour apart; 8 show the
// bright ones as their darker halves; fewer than 8 none (monochrome).
int DisplayColours();

// ---- reader mode --------------------------------------------------------------------------
// For braille displays and screen readers, which follow the terminal's cursor: in reader
// mode the display shows the cursor at the focus, visible whatever shape the program set.
// Off the mode the focus changes nothing.
void SetReaderMode(bool on);
bool ReaderMode();
// Whether the environment asks for the mode (PSY_SCREEN_READER=1).
bool ReaderModeRequested();
// The focus stands on (row, col) until the next call of either function...
void SetFocus(int row, int col);
// ...or follows the cursor, as it does after InstallBackend: for fields and typed answers.
void FocusOnCursor();
// The focus as a window that covers the screen keeps it to give back when it closes.
struct Focus {
  bool onCursor = true;
  int row = 0;
  int col = 0;
};
Focus CurrentFocus();
void RestoreFocus(Focus focus);

// ---- keyboard -----------------------------------------------------------------------------
KeyCode WaitKey();
bool KeyWaiting();
// The next key without taking it; waits for one.
KeyCode PeekKey();
// One character as DOS reads it: ordinary keys give their character, extended keys give 0
// and then their scan code on the next call.
int ReadChar();
void FlushKeys();

// ---- waiting ------------------------------------------------------------------------------
inline constexpr std::uint64_t kNoDeadline = ~std::uint64_t{0};
// Blocks until a key is waiting or the monotonic clock reaches `deadlineMs`.
// Returns whether a key is waiting.
bool WaitKeyUntil(std::uint64_t deadlineMs);
// As WaitKeyUntil, but also returns when the pointer moved or its button changed.
// Returns whether a key is waiting.
bool WaitInputUntil(std::uint64_t deadlineMs);

// ---- clock: platform/base/clock.h ---------------------------------------------------

// ---- speaker ------------------------------------------------------------------------------
void ToneOn(int hz);  // frequencies of 18 Hz and below leave the speaker unchanged
void ToneOff();
void Bell();  // a short audible signal

// ---- timer tick ---------------------------------------------------------------------------
// The PC timer ticks 1193182 / 65536 (about 18.2) times a second.
inline constexpr double kTickMs = 65536.0 * 1000.0 / 1193182.0;
using TickHandler = void (*)();
// Runs `handler` on every tick while the program waits; nullptr unhooks it.
void SetTickHandler(TickHandler handler);

// ---- pointer (640x200 virtual pixels, 8x8 per cell) ---------------------------------------
struct PointerState {
  int x = 0, y = 0;
  bool left = false;
  friend bool operator==(const PointerState&, const PointerState&) = default;
};
bool PointerPresent();
void PointerShow();
void PointerHide();
void PointerMove(int x, int y);
// The pointer now; the left button also reads as down once after a press that was let go
// before this reading, unless the press came while the program waited for keys alone.
PointerState ReadPointer();

// ---- printer ------------------------------------------------------------------------------
// Whether the printer can take a report now (the spooler: a default destination that accepts
// jobs and is not paused).
bool PrinterReady();
// Why the printer was not ready, or why the last report did not reach it, as the printer
// says it: one line in CP866, control codes as blanks; empty when it gave no reason.
std::string PrinterTrouble();
// A stream for one report, in CP866, and the job's title (CP866; the programs give the
// respondent, the test and the date in Latin letters); ClosePrinter sends it to the printer
// and reports whether the job was accepted.
std::FILE* OpenPrinter(std::string_view title);
bool ClosePrinter(std::FILE* printer);

// ---- program end --------------------------------------------------------------------------
// Restores the terminal and ends the program (headless: throws pc::ProgramExit).
[[noreturn]] void Exit(int status);

struct ProgramExit {
  int status;
};

}  // namespace pc
