// A journal's bytes as they must stand in its file, written under a calendar clock stopped at
// one time so that the time stamps are known.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "core/journal/record_log.h"
#include "platform/base/clock.h"

namespace testsupport {

// The calendar reads `at` while this lives; the system's clocks come back after it.
struct StoppedCalendar {
  static inline std::int64_t seconds = 0;
  explicit StoppedCalendar(std::int64_t at) {
    seconds = at;
    static constexpr pc::ClockSource kSource = {[] { return std::uint64_t{0}; },
                                                [] { return seconds; }, [](int) {}};
    pc::SetClockSource(&kSource);
  }
  ~StoppedCalendar() { pc::SetClockSource(nullptr); }
  StoppedCalendar(const StoppedCalendar&) = delete;
  StoppedCalendar& operator=(const StoppedCalendar&) = delete;
};

// The magic, then each record framed, its payload the time `at` and the fields `fill` writes.
struct LaidOutJournal {
  std::int64_t at = 0;
  std::vector<std::uint8_t> bytes;
  LaidOutJournal(std::string_view magic, std::int64_t when)
      : at(when), bytes(magic.begin(), magic.end()) {}
  void Add(std::uint8_t type, const std::function<void(core::PayloadWriter&)>& fill) {
    core::PayloadWriter w;
    w.U64(static_cast<std::uint64_t>(at));
    fill(w);
    const std::vector<std::uint8_t> frame = core::FrameLogRecord(type, w.bytes);
    bytes.insert(bytes.end(), frame.begin(), frame.end());
  }
};

}  // namespace testsupport
