// The clocks: calendar seconds, the local date and time, and a monotonic millisecond counter.
// They read the machine's backend once one is installed (the headless one keeps a virtual
// clock); a program without a screen reads the system's clocks.
#pragma once

#include <cstdint>

namespace pc {

std::uint64_t MonotonicMs();
std::int64_t CalendarSeconds();

struct DateTime {
  int year = 1980, month = 1, day = 1;  // full year, 1-12, 1-31
  int hour = 0, minute = 0, second = 0;
  int weekday = 0;  // 0 = Sunday
};
DateTime LocalDateTime(std::int64_t calendarSeconds);
DateTime Now();

// Sleeps for `ms` milliseconds; on the machine the screen is shown and the timer ticks run
// meanwhile.
void SleepMs(int ms);

// Where the clocks are read; nullptr (the start) is the system's clocks.
struct ClockSource {
  std::uint64_t (*monotonicMs)();
  std::int64_t (*calendarSeconds)();
  void (*sleepMs)(int ms);
};
void SetClockSource(const ClockSource* source);

}  // namespace pc
