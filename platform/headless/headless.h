// The headless machine of the tests: a scripted timeline of keys and pointer events on a
// virtual clock, recorded tones and printer output, and the screen as text.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/machine/platform.h"

namespace pc {
struct Screen;
}

namespace headless {

// A test that cannot go on: the program waited with no input left, polled without ever
// letting time pass, or kept waiting long after the script ended. The message holds a dump.
struct ScriptError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Event {
  std::uint64_t atMs = 0;
  bool isKey = true;
  pc::KeyCode key = 0;
  pc::PointerState pointer;
};

// Builds the timeline. Every event comes `gap` ms after the one before it (100 ms unless
// changed), so keys arrive one at a time while the program waits for them.
class Script {
 public:
  Script& Gap(std::uint64_t ms);
  Script& After(std::uint64_t ms);  // moves the next event's time on by ms
  Script& Key(pc::KeyCode code);
  Script& Keys(std::initializer_list<pc::KeyCode> codes);
  // Types each character as the terminal gives it: Cyrillic as CP866 with the scan code of
  // its key on the Russian layout. A character no key types is a ScriptError.
  Script& Text(std::string_view utf8);
  Script& Pointer(int x, int y, bool left);
  const std::vector<Event>& events() const { return events_; }

 private:
  void Push(Event e);
  std::vector<Event> events_;
  std::uint64_t gap_ = 100;
  std::uint64_t next_ = 100;
};

struct Tone {
  int hz;
  std::uint64_t startMs;
  std::uint64_t durationMs;
  friend bool operator==(const Tone&, const Tone&) = default;
};

struct Options {
  std::int64_t calendarStart = 1797163200;  // 2026-12-13 12:00:00 UTC
  bool pointerPresent = false;
  bool printerReady = true;
  bool printerAccepts = true;
  std::string printerTrouble = {};  // UTF-8: what the printer says when it is not ready or refuses
  // Called with the screen whenever the terminal backend would send it: on every wait and
  // every explicit presenting.
  std::function<void(const pc::Screen&)> presented = {};
  int colours = 16;  // what pc::DisplayColours answers
};

// Installs the headless backend with the script; it stays until the next Install.
void Install(const Script& script, const Options& options = {});

// Runs `program` until it returns or calls pc::Exit; returns the exit status, or -1 when the
// program returned without exiting. A ScriptError propagates.
int Run(const std::function<void()>& program);

// The screen as people read it: glyphs in UTF-8, one row without trailing line break.
// A row or column off the screen throws std::out_of_range.
std::string Row(int row);
std::string RowSpan(int row, int col, int count);
std::string ScreenText();  // all 25 rows, each followed by '\n'
std::uint8_t Attr(int row, int col);
pc::Cell CellAt(int row, int col);

std::vector<Tone> Tones();  // finished tones, in order
int BellCount();
std::string Printed();                   // everything sent to the printer, CP866
std::vector<std::string> PrintTitles();  // the title of each report printed, UTF-8
std::uint64_t NowMs();
bool ScriptDone();  // every scripted event has been delivered
bool PointerVisible();

}  // namespace headless
