/*
 * Implements the platform functions on one Machine, which holds the screen, the queued keys, the
 * pointer, the reader's focus and the tick handler. Drawing changes only the screen in memory; the
 * backend gets it on Present or with the next wait. Input comes back through the Machine as the
 * backend's InputSink. Blocking calls go through WaitOnce, which also runs the ticks that are due.
 * Functions that reach the backend through B() abort unless InstallBackend has set one.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <string>
#include <string_view>

#include "platform/base/cp866.h"
#include "platform/machine/backend.h"

namespace pc {

namespace {

struct Machine : InputSink {
  Backend* backend = nullptr;
  Screen screen;
  std::deque<KeyCode> keys;
  int pendingScan = -1;  // second half of an extended key for ReadChar
  PointerState pointer;
  bool pointerMoved = false;
  // The left button went down since the pointer was last read. A quick click arrives as a
  // press and a release together; the PC's programs, reading the button all the time,
  // would have seen it down. Clicks while the program waits for keys alone go unseen, as
  // they did there.
  bool pressed = false;
  bool keysOnly = false;
  TickHandler tick = nullptr;
  // The clock reading when the handler was hooked; together with ticksRun it fixes the time of the
  // next tick.
  std::uint64_t tickEpoch = 0;
  std::uint64_t ticksRun = 0;
  bool reader = false;
  Focus focus;
  Screen shown;  // the screen with the reader's cursor, in reader mode

  // The screen as the display gets it.
  const Screen& Shown() {
    // Outside reader mode this is the program's screen itself. In reader mode it is a copy, so the
    // moved cursor never shows in CursorRow or GetCursorShape; the next call overwrites that copy.
    if (!reader) return screen;
    shown = screen;
    if (!focus.onCursor) {
      shown.cursorRow = focus.row;
      shown.cursorCol = focus.col;
    }
    // A program that hides its cursor would otherwise leave the reader none to follow.
    if (shown.cursorShape == CursorShape::kHidden) shown.cursorShape = CursorShape::kNormal;
    return shown;
  }

  void Key(KeyCode code) override { keys.push_back(code); }
  void Pointer(PointerState state) override {
    if (!(state == pointer)) pointerMoved = true;
    // Only the change from up to down counts, so a button held through several reports sets this
    // once.
    if (!keysOnly && state.left && !pointer.left) pressed = true;
    pointer = state;
  }

  std::uint64_t NextTickMs() const {
    // Computed from the epoch and the count, not by adding rounded steps, so the rounding error of
    // one tick does not build up over many.
    return tickEpoch + static_cast<std::uint64_t>(std::llround(kTickMs * double(ticksRun + 1)));
  }

  void RunDueTicks() {
    if (tick == nullptr) return;
    std::uint64_t now = backend->MonotonicMs();
    // A late call catches up, running the handler once for each tick missed. The handler is tested
    // again each round because it may unhook itself.
    while (tick != nullptr && NextTickMs() <= now) {
      // Counted before the call: a handler that waits would otherwise find the same tick still
      // due, and one that hooks a new handler would have its reset count raised.
      ++ticksRun;
      tick();
    }
  }

  // One blocking wait, bounded by the next tick when a handler is hooked.
  void WaitOnce(std::uint64_t deadlineMs, bool forPointer = false) {
    std::uint64_t until = deadlineMs;
    // The wait can therefore end before the caller's deadline and without input, which is why
    // callers test their condition in a loop.
    if (tick != nullptr) until = std::min(until, NextTickMs());
    keysOnly = !forPointer;
    backend->Wait(Shown(), until, *this);
    keysOnly = false;
    RunDueTicks();
  }
};

Machine& M() {
  static Machine machine;
  return machine;
}

Backend& B() {
  Machine& m = M();
  if (m.backend == nullptr) std::abort();
  return *m.backend;
}

std::uint64_t BackendMonotonicMs() {
  return B().MonotonicMs();
}
std::int64_t BackendCalendarSeconds() {
  return B().CalendarSeconds();
}

// Defined with the waits below: a sleep shows the screen and runs the ticks.
void MachineSleepMs(int ms);
constexpr ClockSource kBackendClock{&BackendMonotonicMs, &BackendCalendarSeconds, &MachineSleepMs};

}  // namespace

void InstallBackend(Backend* backend) {
  Machine& m = M();
  m.backend = backend;
  // Set and removed together with the backend, since the clock functions go through B().
  SetClockSource(backend != nullptr ? &kBackendClock : nullptr);
  m.screen = Screen{};
  m.keys.clear();
  m.pendingScan = -1;
  m.pointer = {};
  m.pointerMoved = false;
  m.pressed = false;
  m.keysOnly = false;
  // tickEpoch needs no reset: it is read only while a handler is hooked, and SetTickHandler sets
  // it.
  m.tick = nullptr;
  m.ticksRun = 0;
  m.reader = false;
  m.focus = {};
}

Backend* CurrentBackend() {
  return M().backend;
}
const Screen& CurrentScreen() {
  return M().screen;
}
const Screen& ShownScreen() {
  return M().Shown();
}

namespace key {
KeyCode Ctrl(char letter) {
  static constexpr std::uint8_t kLetterScan[26] = {
      0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32,  // A-M
      0x31, 0x18, 0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C,  // N-Z
  };
  // Setting bit 0x20 makes both cases of a letter equal. 'C' and 'c' give i = 2, scan code 0x2E
  // and character 3, so the result is 0x2E03.
  int i = (letter | 0x20) - 'a';
  if (i < 0 || i >= 26) return 0;
  return static_cast<KeyCode>((kLetterScan[i] << 8) | (i + 1));
}

KeyCode Ascii(char c) {
  // Scan codes of the US layout for the printable ASCII characters 0x20-0x7E.
  static constexpr std::uint8_t kScan[95] = {
      0x39, 0x02, 0x28, 0x04, 0x05, 0x06, 0x08, 0x28, 0x0A, 0x0B, 0x09, 0x0D,  //  !"#$%&'()*+
      0x33, 0x0C, 0x34, 0x35, 0x0B, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08,  // ,-./01234567
      0x09, 0x0A, 0x27, 0x27, 0x33, 0x0D, 0x34, 0x35, 0x03, 0x1E, 0x30, 0x2E,  // 89:;<=>?@ABC
      0x20, 0x12, 0x21, 0x22, 0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18,  // DEFGHIJKLMNO
      0x19, 0x10, 0x13, 0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A,  // PQRSTUVWXYZ[
      0x2B, 0x1B, 0x07, 0x0C, 0x29, 0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22,  // \]^_`abcdefg
      0x23, 0x17, 0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13, 0x1F,  // hijklmnopqrs
      0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C, 0x1A, 0x2B, 0x1B, 0x29,        // tuvwxyz{|}~
  };
  auto u = static_cast<unsigned char>(c);
  if (u == '\r') return kEnter;
  if (u == 0x1B) return kEsc;
  if (u == '\b') return kBackspace;
  if (u == '\t') return kTab;
  // Other control codes and bytes above 0x7E are returned with a scan code of 0.
  if (u < 0x20 || u > 0x7E) return u;
  // The table starts at the space, hence the offset: 'a' is 0x61, entry 0x41 holds 0x1E, and the
  // key code is 0x1E61.
  return static_cast<KeyCode>((kScan[u - 0x20] << 8) | u);
}

namespace {
// The Russian layout: the letters on the keys of each row, from the row's first scan code.
struct LayoutRow {
  std::uint8_t firstScan;
  std::u32string_view letters;
};
// Neighbouring letters in a row have consecutive scan codes, so a letter's position added to
// firstScan gives its key: 'В' is at position 2 in the second row, 0x1E + 2 = 0x20.
constexpr LayoutRow kRussianRows[] = {
    {0x10, U"ЙЦУКЕНГШЩЗХЪ"},
    {0x1E, U"ФЫВАПРОЛДЖЭ"},
    {0x2C, U"ЯЧСМИТЬБЮ"},
    {0x29, U"Ё"},
    {0x04, U"№"},
};

char32_t UpperCyrillic(char32_t c) {
  // The letters а to я lie in one block at a fixed distance from their capitals; ё is outside it
  // and needs its own case.
  if (c >= U'а' && c <= U'я') {
    return c - (U'а' - U'А');
  }
  if (c == U'ё') {
    return U'Ё';
  }
  return c;
}

std::uint8_t RussianScan(char32_t c) {
  char32_t upper = UpperCyrillic(c);
  for (const LayoutRow& row : kRussianRows) {
    std::size_t at = row.letters.find(upper);
    if (at != std::u32string_view::npos) {
      return static_cast<std::uint8_t>(row.firstScan + at);
    }
  }
  return 0;
}
}  // namespace

KeyCode Typed(char32_t c) {
  if (c < 0x80) return Ascii(static_cast<char>(c));
  int code = Cp866Of(c);
  if (code < 0x80) return 0;  // no CP866 form, or one of the PC glyphs of control codes
  // 'ф' has scan code 0x1E and is 0xE4 in CP866, which gives 0x1EE4. A CP866 character on none of
  // the listed keys still gets a code, with scan code 0.
  return static_cast<KeyCode>((RussianScan(c) << 8) | code);
}
}  // namespace key

// ---- screen -------------------------------------------------------------------------------

void WriteCells(int row, int col, const Cell* cells, int count) {
  Screen& s = M().screen;
  for (int i = 0; i < count; ++i) {
    // A run past the right edge goes on in the next row: four cells from row 3, column 78 fill
    // columns 78 and 79 of row 3, then 0 and 1 of row 4.
    int r = row + (col + i) / kCols;
    int c = (col + i) % kCols;
    // The remainder of a negative number is not positive in C++, so a negative column shows up as
    // c < 0 and its cell is skipped.
    if (r < 0 || r >= kRows || c < 0) continue;
    s.cells[r][c] = cells[i];
  }
}

void ReadCells(int row, int col, Cell* cells, int count) {
  const Screen& s = M().screen;
  for (int i = 0; i < count; ++i) {
    int r = row + (col + i) / kCols;
    int c = (col + i) % kCols;
    // Positions off the screen are filled with a default Cell, so the caller's array is always set
    // for the whole count.
    cells[i] = (r < 0 || r >= kRows || c < 0) ? Cell{} : s.cells[r][c];
  }
}

Cell CellAt(int row, int col) {
  Cell cell;
  ReadCells(row, col, &cell, 1);
  return cell;
}

namespace {
struct Rect {
  int top, left, bottom, right;
  bool Valid() const { return top <= bottom && left <= right; }
};

Rect Clip(int top, int left, int bottom, int right) {
  // A rectangle wholly off the screen comes out with its edges crossed, which Valid() reports and
  // the scrolls take as nothing to do.
  return {std::max(top, 0), std::max(left, 0), std::min(bottom, kRows - 1),
          std::min(right, kCols - 1)};
}

void BlankRow(Screen& s, int row, const Rect& r, std::uint8_t attr) {
  for (int c = r.left; c <= r.right; ++c) s.cells[row][c] = Cell{' ', attr};
}
}  // namespace

void ScrollUp(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  Rect r = Clip(top, left, bottom, right);
  if (!r.Valid()) return;
  Screen& s = M().screen;
  int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // Goes from the top down so that each row is read before it is overwritten. With rows 0-4 and 2
  // lines, rows 0-2 take the contents of 2-4, and rows 3 and 4 are blanked.
  for (int row = r.top; row <= r.bottom; ++row) {
    if (row + lines <= r.bottom) {
      for (int c = r.left; c <= r.right; ++c) s.cells[row][c] = s.cells[row + lines][c];
    } else {
      BlankRow(s, row, r, attr);
    }
  }
}

void ScrollDown(int top, int left, int bottom, int right, int lines, std::uint8_t attr) {
  Rect r = Clip(top, left, bottom, right);
  if (!r.Valid()) return;
  Screen& s = M().screen;
  int height = r.bottom - r.top + 1;
  if (lines <= 0 || lines >= height) lines = height;
  // Goes from the bottom up, the reverse of ScrollUp, because here the source rows lie above their
  // targets.
  for (int row = r.bottom; row >= r.top; --row) {
    if (row - lines >= r.top) {
      for (int c = r.left; c <= r.right; ++c) s.cells[row][c] = s.cells[row - lines][c];
    } else {
      BlankRow(s, row, r, attr);
    }
  }
}

void SetCursorShape(CursorShape shape) {
  M().screen.cursorShape = shape;
}
CursorShape GetCursorShape() {
  return M().screen.cursorShape;
}
void MoveCursor(int row, int col) {
  M().screen.cursorRow = row;
  M().screen.cursorCol = col;
}
int CursorRow() {
  return M().screen.cursorRow;
}
int CursorCol() {
  return M().screen.cursorCol;
}
void SetColourTextMode() {}
void Present() {
  B().Present(M().Shown());
}

// ---- reader mode --------------------------------------------------------------------------

void SetReaderMode(bool on) {
  M().reader = on;
}
bool ReaderMode() {
  return M().reader;
}
bool ReaderModeRequested() {
  const char* value = std::getenv("PSY_SCREEN_READER");
  return value != nullptr && std::string_view(value) == "1";
}
void SetFocus(int row, int col) {
  // The false detaches the focus from the text cursor until FocusOnCursor is called or another
  // focus is restored. Clamping keeps the displayed cursor on the screen.
  M().focus = {false, std::clamp(row, 0, kRows - 1), std::clamp(col, 0, kCols - 1)};
}
void FocusOnCursor() {
  M().focus.onCursor = true;
}
Focus CurrentFocus() {
  return M().focus;
}
void RestoreFocus(Focus focus) {
  M().focus = focus;
}

// ---- keyboard -----------------------------------------------------------------------------

bool KeyWaiting() {
  Machine& m = M();
  // The backend is asked only when the queue is empty, and ticks run then too, so a loop on
  // KeyWaiting keeps the handler going.
  if (m.keys.empty()) {
    B().Poll(m);
    m.RunDueTicks();
  }
  // The second half of an extended key counts as waiting, because ReadChar can return it without
  // blocking.
  return !m.keys.empty() || m.pendingScan >= 0;
}

// The key stays in the queue. A wait may also end for a tick or a pointer event, so it is repeated
// until a key is there.
KeyCode PeekKey() {
  Machine& m = M();
  while (m.keys.empty()) m.WaitOnce(kNoDeadline);
  return m.keys.front();
}

KeyCode WaitKey() {
  Machine& m = M();
  KeyCode k = PeekKey();
  m.keys.pop_front();
  return k;
}

int ReadChar() {
  Machine& m = M();
  if (m.pendingScan >= 0) {
    int scan = m.pendingScan;
    m.pendingScan = -1;
    return scan;
  }
  KeyCode k = WaitKey();
  // A key without a character takes two calls: 0x3B00 gives 0 first and 0x3B next. A code of 0 has
  // no second half and leaves nothing pending.
  if (CharOf(k) == 0 && k != 0) {
    m.pendingScan = ScanOf(k);
    return 0;
  }
  return CharOf(k);
}

void FlushKeys() {
  Machine& m = M();
  // Fetches what the backend already holds, so that those keys are dropped as well and do not turn
  // up in the next read.
  B().Poll(m);
  m.keys.clear();
  m.pendingScan = -1;
}

// ---- waiting ------------------------------------------------------------------------------

bool WaitKeyUntil(std::uint64_t deadlineMs) {
  Machine& m = M();
  while (m.keys.empty() && B().MonotonicMs() < deadlineMs) m.WaitOnce(deadlineMs);
  // The key is left in the queue for WaitKey or ReadChar; false means that the deadline came
  // first.
  return !m.keys.empty();
}

bool WaitInputUntil(std::uint64_t deadlineMs) {
  Machine& m = M();
  // Cleared so that only pointer changes arriving during this call end the wait, not one left from
  // before.
  m.pointerMoved = false;
  while (m.keys.empty() && !m.pointerMoved && B().MonotonicMs() < deadlineMs) {
    m.WaitOnce(deadlineMs, true);
  }
  // False covers both a pointer change and a passed deadline; the caller tells them apart by
  // reading the pointer or the clock.
  return !m.keys.empty();
}

namespace {

void MachineSleepMs(int ms) {
  Machine& m = M();
  // A negative time is taken as 0. The loop below waits at least once, so even a sleep of 0 shows
  // the screen and runs due ticks. Keys that arrive cut a single wait short but not the sleep, and
  // stay queued.
  std::uint64_t deadline = B().MonotonicMs() + static_cast<std::uint64_t>(std::max(ms, 0));
  do {
    m.WaitOnce(deadline);
  } while (B().MonotonicMs() < deadline);
}

}  // namespace

// ---- speaker ------------------------------------------------------------------------------

void ToneOn(int hz) {
  // A pitch of 18 Hz or less is ignored, and a tone already sounding goes on; ToneOff is the way
  // to silence it.
  if (hz > 18) B().Tone(hz);
}
void ToneOff() {
  B().Tone(0);
}
void Bell() {
  B().Bell();
}

// ---- tick ---------------------------------------------------------------------------------

void SetTickHandler(TickHandler handler) {
  Machine& m = M();
  m.tick = handler;
  // Ticks count from this moment, so the first run comes one whole tick after hooking. The clock
  // is read for a null handler too, so unhooking also needs a backend.
  m.tickEpoch = B().MonotonicMs();
  m.ticksRun = 0;
}

// ---- pointer ------------------------------------------------------------------------------

int DisplayColours() {
  return B().Colours();
}

bool PointerPresent() {
  return B().PointerPresent();
}
void PointerShow() {
  B().ShowPointer(true);
}
void PointerHide() {
  B().ShowPointer(false);
}
void PointerMove(int x, int y) {
  Machine& m = M();
  m.pointer.x = std::clamp(x, 0, 639);
  m.pointer.y = std::clamp(y, 0, 199);
}
PointerState ReadPointer() {
  Machine& m = M();
  B().Poll(m);
  PointerState state = m.pointer;
  // A click that was pressed and released since the last read is reported as down once. Only the
  // copy is changed, so the next read gives the button's real state.
  state.left = state.left || m.pressed;
  m.pressed = false;
  return state;
}

// ---- printer ------------------------------------------------------------------------------

namespace {
// The stream from open_memstream writes to data and size when it is flushed or closed, so this
// object must stay in place as long as the stream is open. There is one, so only one report can be
// open at a time.
struct PrintBuffer {
  char* data = nullptr;
  std::size_t size = 0;
  std::string title;  // UTF-8
};
PrintBuffer& Pending() {
  static PrintBuffer buffer;
  return buffer;
}
std::string& Trouble() {
  static std::string why;  // UTF-8
  return why;
}
}  // namespace

bool PrinterReady() {
  // Drops the reason of an earlier attempt, which PrinterTrouble would otherwise still give.
  Trouble().clear();
  return B().PrinterReady(Trouble());
}

std::string PrinterTrouble() {
  return BlankControlCodes(ToCp866(Trouble()));
}

std::FILE* OpenPrinter(std::string_view title) {
  PrintBuffer& p = Pending();
  // Releases the buffer of a report that was never passed to ClosePrinter; free accepts the null
  // of an empty one.
  std::free(p.data);
  p = {};
  // A name may hold control codes; a title must only show.
  p.title = ToUtf8(BlankControlCodes(title));
  return open_memstream(&p.data, &p.size);
}

bool ClosePrinter(std::FILE* printer) {
  if (printer == nullptr) return false;
  PrintBuffer& p = Pending();
  Trouble().clear();
  // Closing comes first because data and size are final only after it. If it fails, nothing is
  // sent and the reason stays empty.
  bool ok = std::fclose(printer) == 0;
  ok = ok && B().Print(std::string_view(p.data, p.size), p.title, Trouble());
  // The buffer belongs to the caller of open_memstream and outlives fclose, so it is freed here,
  // after Print has used it.
  std::free(p.data);
  p = {};
  return ok;
}

// ---- end ----------------------------------------------------------------------------------

void Exit(int status) {
  B().Exit(status);
  std::abort();  // a backend never returns from Exit
}

}  // namespace pc
