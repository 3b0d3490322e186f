/*
 * Gives the time and sleeps through the installed ClockSource, or through the system's calls when
 * there is none. The source is looked up on every call, so a change takes effect at once, and Now
 * follows it by way of CalendarSeconds.
 */
#include "platform/base/clock.h"

#include <cerrno>
#include <ctime>

namespace pc {

namespace {

// Only the pointer is kept, so the source must outlive its use here.
const ClockSource* g_source = nullptr;

}  // namespace

void SetClockSource(const ClockSource* source) {
  g_source = source;
}

std::uint64_t MonotonicMs() {
  if (g_source != nullptr) return g_source->monotonicMs();
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1000u +
         static_cast<std::uint64_t>(ts.tv_nsec / 1000000);
}

std::int64_t CalendarSeconds() {
  if (g_source != nullptr) return g_source->calendarSeconds();
  return static_cast<std::int64_t>(std::time(nullptr));
}

void SleepMs(int ms) {
  if (g_source != nullptr) {
    g_source->sleepMs(ms);
    return;
  }
  if (ms <= 0) return;
  timespec ts{ms / 1000, static_cast<long>(ms % 1000) * 1000000L};
  // An interrupted nanosleep writes the time left into ts, so the next round sleeps the rest, not
  // the whole time again.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

DateTime LocalDateTime(std::int64_t calendarSeconds) {
  std::time_t t = static_cast<std::time_t>(calendarSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour,
          tm.tm_min,         tm.tm_sec,     tm.tm_wday};
}

DateTime Now() {
  return LocalDateTime(CalendarSeconds());
}

}  // namespace pc
