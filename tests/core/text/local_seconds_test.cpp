/*
 * Holds the conversion of local time to seconds against the C library's mktime and against fixed
 * values, under time zones set through TZ. The zone belongs to the whole process, so a guard
 * object sets it for one test and restores it at the end.
 */
#include "core/text/local_seconds.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace {

// Sets TZ for the test and gives back the one it found.
class InZone {
 public:
  explicit InZone(const char* zone) {
    if (const char* was = std::getenv("TZ")) {
      was_ = was;
    }
    Set(zone);
  }
  InZone(const InZone&) = delete;
  InZone& operator=(const InZone&) = delete;
  ~InZone() {
    if (was_) {
      Set(was_->c_str());
    } else {
      ::unsetenv("TZ");
      ::tzset();
    }
  }
  static void Set(const char* zone) {
    ::setenv("TZ", zone, 1);
    ::tzset();
  }

 private:
  // Empty when TZ was not set at all, which the destructor must tell from a TZ set to an empty
  // string. The value is copied because setenv may invalidate the pointer getenv gave.
  std::optional<std::string> was_;
};

// A tm_isdst of -1 leaves it to mktime to decide whether summer time applies; fields out of range
// are carried over, so 29 February 2026 becomes 1 March.
std::int64_t ByMktime(const core::LocalTime& t) {
  std::tm tm{.tm_sec = t.second,
             .tm_min = t.minute,
             .tm_hour = t.hour,
             .tm_mday = t.day,
             .tm_mon = t.month - 1,
             .tm_year = t.year - 1900,
             .tm_wday = 0,
             .tm_yday = 0,
             .tm_isdst = -1,
             .tm_gmtoff = 0,
             .tm_zone = nullptr};
  return std::mktime(&tm);
}

struct Case {
  core::LocalTime t;
  std::int64_t seconds;  // 0: only as mktime gives it (a gap or an hour told twice)
};

// Around the changes of the clock in Berlin in 2026: 29 March 02:00 -> 03:00, 25 October
// 03:00 -> 02:00; in the order a table of a day's blanks meets them, and back.
constexpr Case kBerlin[] = {
    {{2026, 3, 28, 12, 0, 0}, 1774695600},
    {{2026, 3, 29, 1, 59, 59}, 1774745999},
    {{2026, 3, 29, 2, 30, 0}, 0},
    {{2026, 3, 29, 3, 0, 0}, 1774746000},
    {{2026, 3, 29, 0, 0, 0}, 1774738800},
    {{2026, 3, 30, 0, 0, 0}, 1774821600},
    {{2026, 10, 25, 1, 59, 59}, 1792886399},
    {{2026, 10, 25, 2, 30, 0}, 0},
    {{2026, 10, 25, 3, 0, 0}, 1792893600},
    {{2026, 10, 26, 0, 0, 0}, 1792969200},
    {{2026, 10, 25, 23, 59, 59}, 1792969199},
    {{2026, 3, 28, 23, 59, 59}, 1774738799},
    {{2026, 2, 29, 10, 0, 0}, 1772355600},
    {{2026, 3, 28, 24, 0, 0}, 1774738800},
    {{2026, 3, 28, 12, 0, 61}, 1774695661},
};

TEST(LocalSeconds, AsMktimeAcrossTheChangesOfTheClock) {
  const InZone berlin("Europe/Berlin");
  // The second pass begins right after the table's last row, so a result that hung on the previous
  // call would show.
  for (int pass = 0; pass < 2; ++pass) {
    for (const Case& c : kBerlin) {
      SCOPED_TRACE(std::to_string(c.t.month) + "-" + std::to_string(c.t.day) + " " +
                   std::to_string(c.t.hour) + ":" + std::to_string(c.t.minute) + ":" +
                   std::to_string(c.t.second));
      EXPECT_EQ(core::LocalSeconds(c.t), ByMktime(c.t));
      if (c.seconds != 0) {
        EXPECT_EQ(core::LocalSeconds(c.t), c.seconds);
      }
    }
  }
}

TEST(LocalSeconds, ANewZoneIsReadAtOnce) {
  const core::LocalTime noon{2026, 12, 13, 12, 0, 0};
  const InZone moscow("Europe/Moscow");
  // Noon in Moscow comes three hours before noon UTC, hence 10800 seconds less; Vladivostok, ten
  // hours ahead, gives 36000 less.
  EXPECT_EQ(core::LocalSeconds(noon), 1797152400);
  InZone::Set("UTC");
  EXPECT_EQ(core::LocalSeconds(noon), 1797163200);
  InZone::Set("Asia/Vladivostok");
  EXPECT_EQ(core::LocalSeconds(noon), 1797127200);
}

}  // namespace
