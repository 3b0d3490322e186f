// The calendar seconds of a local date and time of day, as mktime gives them (the zone's own
// choice of summer time), for tables of a million rows: mktime searches the zone for every
// call, so the seconds are reckoned from a day's midnight looked up once per day met.
#pragma once

#include <cstdint>

namespace core {

struct LocalTime {
  int year = 1970;  // as written, not from 1900
  int month = 1;    // 1-12
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

// -1 where mktime fails. Fields outside their ranges are carried as mktime carries them.
std::int64_t LocalSeconds(const LocalTime& t);

}  // namespace core
