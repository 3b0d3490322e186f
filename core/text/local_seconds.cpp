#include "core/text/local_seconds.h"

#include <cstdlib>
#include <ctime>
#include <string>

namespace core {

namespace {

constexpr std::int64_t kSecondsPerDay = 86400;

// The day last met, for the zone it was met in: the library reads the zone again only when TZ
// changes, so neither need this.
struct DayCache {
  bool held = false;
  bool zoneSet = false;
  std::string zone;
  int year = 0;
  int month = 0;
  int day = 0;
  std::int64_t midnight = 0;
  bool even = false;  // no change of the clock within the day
};

thread_local DayCache t_day;

std::int64_t MkTime(const LocalTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

bool Holds(const DayCache& c, const LocalTime& t, const char* zone) {
  return c.held && c.year == t.year && c.month == t.month && c.day == t.day &&
         c.zoneSet == (zone != nullptr) && (zone == nullptr || c.zone == zone);
}

void Cache(DayCache& c, const LocalTime& t, const char* zone) {
  c.held = true;
  c.zoneSet = zone != nullptr;
  c.zone = zone != nullptr ? zone : "";
  c.year = t.year;
  c.month = t.month;
  c.day = t.day;
  c.midnight = MkTime({t.year, t.month, t.day, 0, 0, 0});
  const std::int64_t last = MkTime({t.year, t.month, t.day, 23, 59, 59});
  c.even = c.midnight != -1 && last - c.midnight == kSecondsPerDay - 1;
}

}  // namespace

std::int64_t LocalSeconds(const LocalTime& t) {
  if (t.hour < 0 || t.hour > 23 || t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59) {
    return MkTime(t);
  }
  const char* zone = std::getenv("TZ");
  DayCache& c = t_day;
  if (!Holds(c, t, zone)) {
    Cache(c, t, zone);
  }
  // A day the clock is set on: its times as mktime reads the gap and the hour told twice.
  if (!c.even) {
    return MkTime(t);
  }
  return c.midnight + std::int64_t{t.hour} * 3600 + std::int64_t{t.minute} * 60 + t.second;
}

}  // namespace core
