/*
 * Runs a program on a virtual clock that moves only while the program waits, so a script of input
 * plays without real delay. Script gives each event its time, Install puts a HeadlessBackend with
 * those events behind the platform functions, and Run calls the program and turns pc::ProgramExit
 * into a status. Tones, bells and printed reports are recorded in the backend, where the query
 * functions read them through H(), which throws before the first Install. The screen functions
 * read the platform's current screen instead.
 */
#include "platform/headless/headless.h"

#include <algorithm>
#include <memory>

#include "platform/base/cp866.h"
#include "platform/machine/backend.h"

namespace headless {

namespace {

// A waiting program that lets no time pass for this many polls is a busy loop.
constexpr int kMaxPollsWithoutTime = 100000;
// How long the program may keep waiting on deadlines after the script has run out.
constexpr std::uint64_t kGraceAfterScriptMs = 3600 * 1000;

// The records are public because the query functions at the end read them directly; the state that
// only steers the run is private.
class HeadlessBackend final : public pc::Backend {
 public:
  HeadlessBackend(const Script& script, const Options& options)
      : events_(script.events()), options_(options) {}

  void Present(const pc::Screen& screen) override {
    if (options_.presented) options_.presented(screen);
  }

  void Wait(const pc::Screen& screen, std::uint64_t deadlineMs, pc::InputSink& sink) override {
    Present(screen);
    // An event due by the deadline comes before the deadline itself. With the clock at 0, an event
    // at 100 and a deadline of 55, the clock goes to 55 and nothing is delivered; a next wait
    // until 110 stops at 100 and delivers the event.
    if (next_ < events_.size() && events_[next_].atMs <= deadlineMs) {
      polls_ = 0;
      now_ = std::max(now_, events_[next_].atMs);
      Deliver(sink);
      return;
    }
    if (deadlineMs == pc::kNoDeadline) Fail("the program waits for input, but the script is done");
    // With the last event at 500 ms, deadlines up to 3600500 are still served, so closing delays
    // and melodies can finish.
    if (next_ >= events_.size() && deadlineMs > LastEventMs() + kGraceAfterScriptMs) {
      Fail("the program keeps waiting long after the script is done");
    }
    // A wait whose deadline has come already (a sleep of 0 ms) is a poll.
    if (deadlineMs <= now_) {
      CountPoll();
      return;
    }
    polls_ = 0;
    now_ = deadlineMs;
  }

  void Poll(pc::InputSink& sink) override {
    // A poll leaves the clock where it is, so it can deliver only events whose time has already
    // come.
    CountPoll();
    Deliver(sink);
  }

  std::uint64_t MonotonicMs() override {
    // Reading the clock counts as a poll too; otherwise a loop that only watches the time would
    // never end, as now_ stands still outside Wait.
    CountPoll();
    return now_;
  }
  std::int64_t CalendarSeconds() override {
    CountPoll();
    return options_.calendarStart + static_cast<std::int64_t>(now_ / 1000);
  }

  void Tone(int hz) override {  // NOLINT(bugprone-virtual-near-miss)
    // Repeating the pitch that sounds continues the same tone, with no second record. A different
    // pitch, 0 included, first closes the running one.
    if (hz == toneHz_) return;
    EndTone();
    toneHz_ = hz;
    toneStart_ = now_;
  }
  void Bell() override { ++bells_; }
  int Colours() override { return options_.colours; }
  bool PointerPresent() override { return options_.pointerPresent; }
  void ShowPointer(bool visible) override { pointerVisible_ = visible; }
  bool PrinterReady(std::string& why) override {
    if (!options_.printerReady) why = options_.printerTrouble;
    return options_.printerReady;
  }
  bool Print(std::string_view cp866, std::string_view title, std::string& why) override {
    if (!options_.printerAccepts) {
      why = options_.printerTrouble;
      return false;
    }
    printed_.append(cp866);
    titles_.emplace_back(title);
    return true;
  }
  [[noreturn]] void Exit(int status) override {
    // Run returns early on this exception, so a tone still sounding must be recorded here.
    EndTone();
    throw pc::ProgramExit{status};
  }

  void EndTone() {
    if (toneHz_ != 0) tones_.push_back({toneHz_, toneStart_, now_ - toneStart_});
    toneHz_ = 0;
  }

  std::vector<headless::Tone> tones_;
  int bells_ = 0;
  std::string printed_;
  std::vector<std::string> titles_;
  std::uint64_t now_ = 0;
  std::size_t next_ = 0;
  bool pointerVisible_ = false;
  std::vector<Event> events_;

 private:
  void Deliver(pc::InputSink& sink) {
    // Events with equal times, as after Gap(0), are handed over together in script order.
    while (next_ < events_.size() && events_[next_].atMs <= now_) {
      const Event& e = events_[next_++];
      if (e.isKey) {
        sink.Key(e.key);
      } else {
        sink.Pointer(e.pointer);
      }
    }
  }

  void CountPoll() {
    if (++polls_ > kMaxPollsWithoutTime) Fail("the program polls without ever letting time pass");
  }

  std::uint64_t LastEventMs() const { return events_.empty() ? 0 : events_.back().atMs; }

  [[noreturn]] void Fail(const std::string& why) {
    throw ScriptError(why + " (virtual time " + std::to_string(now_) + " ms)\n" + ScreenText());
  }

  Options options_;
  int polls_ = 0;
  int toneHz_ = 0;
  std::uint64_t toneStart_ = 0;
};

std::unique_ptr<HeadlessBackend>& Current() {
  static std::unique_ptr<HeadlessBackend> backend;
  return backend;
}

HeadlessBackend& H() {
  auto& b = Current();
  if (!b) throw ScriptError("headless backend not installed");
  return *b;
}

void CheckCell(int row, int col) {
  if (row < 0 || row >= pc::kRows || col < 0 || col >= pc::kCols) {
    throw std::out_of_range("no screen cell at row " + std::to_string(row) + ", column " +
                            std::to_string(col));
  }
}

}  // namespace

void Script::Push(Event e) {
  // next_ already holds the time of the coming event: by default the first gets 100 and the second
  // 200.
  e.atMs = next_;
  next_ += gap_;
  events_.push_back(e);
}

Script& Script::Gap(std::uint64_t ms) {
  // The old gap is already part of next_, so it is taken off before the new one is added. After
  // one event at 100, next_ is 200; Gap(20) makes it 120, and the event after that comes at 140.
  next_ = next_ - gap_ + ms;
  gap_ = ms;
  return *this;
}

Script& Script::After(std::uint64_t ms) {
  next_ += ms;
  return *this;
}

Script& Script::Key(pc::KeyCode code) {
  Push(Event{0, true, code, {}});
  return *this;
}

Script& Script::Keys(std::initializer_list<pc::KeyCode> codes) {
  for (pc::KeyCode k : codes) Key(k);
  return *this;
}

Script& Script::Text(std::string_view utf8) {
  // The loop has no step of its own: DecodeUtf8 moves i past the character it reads.
  for (std::size_t i = 0; i < utf8.size();) {
    pc::KeyCode code = pc::key::Typed(pc::detail::DecodeUtf8(utf8, i));
    if (code == 0) throw ScriptError("a character no key types in Text: " + std::string(utf8));
    Key(code);
  }
  return *this;
}

Script& Script::Pointer(int x, int y, bool left) {
  Push(Event{0, false, 0, pc::PointerState{x, y, left}});
  return *this;
}

void Install(const Script& script, const Options& options) {
  // Local time then equals UTC, so the scripted calendar reads the same whatever zone the host is
  // in.
  setenv("TZ", "UTC", 1);
  auto& b = Current();
  // Detached first, because the assignment below destroys the previous backend while the platform
  // would still point to it.
  pc::InstallBackend(nullptr);
  b = std::make_unique<HeadlessBackend>(script, options);
  pc::InstallBackend(b.get());
}

int Run(const std::function<void()>& program) {
  try {
    program();
  } catch (const pc::ProgramExit& e) {
    return e.status;
  }
  H().EndTone();
  return -1;
}

std::string RowSpan(int row, int col, int count) {
  CheckCell(row, col);
  std::string out;
  // The span is cut at the right edge, so a count that is too large gives a shorter string, and
  // one of 0 or less an empty one.
  for (int c = col; c < col + count && c < pc::kCols; ++c) {
    pc::AppendUtf8(out, pc::kCp866Glyph[pc::CurrentScreen().cells[row][c].ch]);
  }
  return out;
}

std::string Row(int row) {
  return RowSpan(row, 0, pc::kCols);
}

std::string ScreenText() {
  std::string out;
  for (int r = 0; r < pc::kRows; ++r) out += Row(r) + "\n";
  return out;
}

std::uint8_t Attr(int row, int col) {
  CheckCell(row, col);
  return pc::CurrentScreen().cells[row][col].attr;
}
pc::Cell CellAt(int row, int col) {
  CheckCell(row, col);
  return pc::CurrentScreen().cells[row][col];
}

std::vector<Tone> Tones() {
  return H().tones_;
}
int BellCount() {
  return H().bells_;
}
std::string Printed() {
  return H().printed_;
}
std::vector<std::string> PrintTitles() {
  return H().titles_;
}
std::uint64_t NowMs() {
  return H().now_;
}
bool ScriptDone() {
  return H().next_ >= H().events_.size();
}
bool PointerVisible() {
  return H().pointerVisible_;
}

}  // namespace headless
