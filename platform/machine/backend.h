// What a backend provides behind the platform functions. Two exist: the terminal (ncursesw on
// a real tty) and the headless one of the tests.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/machine/platform.h"

namespace pc {

struct Screen {
  Cell cells[kRows][kCols];
  int cursorRow = 0;
  int cursorCol = 0;
  CursorShape cursorShape = CursorShape::kNormal;
};

// Where a backend delivers the input it reads.
struct InputSink {
  virtual void Key(KeyCode code) = 0;
  virtual void Pointer(PointerState state) = 0;

 protected:
  ~InputSink() = default;
};

class Backend {
 public:
  virtual ~Backend() = default;
  // Shows what changed on the screen.
  virtual void Present(const Screen& screen) = 0;
  // Shows the screen, then blocks until input arrives (delivered to the sink) or the
  // monotonic clock reaches deadlineMs (kNoDeadline: no deadline).
  virtual void Wait(const Screen& screen, std::uint64_t deadlineMs, InputSink& sink) = 0;
  // Delivers input that is already there, without blocking. Called by the polling
  // functions (KeyWaiting and the like).
  virtual void Poll(InputSink& sink) = 0;
  virtual std::uint64_t MonotonicMs() = 0;
  virtual std::int64_t CalendarSeconds() = 0;
  virtual void Tone(int hz) = 0;  // 0 = off
  virtual void Bell() = 0;
  virtual int Colours() = 0;  // as DisplayColours says
  virtual bool PointerPresent() = 0;
  virtual void ShowPointer(bool visible) = 0;
  // Whether the printer can take a report now; when not, `why` gets its own reason (UTF-8,
  // one line, empty when it gave none).
  virtual bool PrinterReady(std::string& why) = 0;
  // Sends one report titled `title` (UTF-8); when it does not arrive, `why` gets the reason.
  virtual bool Print(std::string_view cp866, std::string_view title, std::string& why) = 0;
  [[noreturn]] virtual void Exit(int status) = 0;
};

// Installs the backend behind the platform functions (nullptr removes it) and resets the
// machine state: blank screen in 0x07, cursor normal at (0, 0), no keys, no tick handler.
void InstallBackend(Backend* backend);
Backend* CurrentBackend();
const Screen& CurrentScreen();
// The screen as the display shows it: in reader mode with the cursor at the focus.
const Screen& ShownScreen();

}  // namespace pc
