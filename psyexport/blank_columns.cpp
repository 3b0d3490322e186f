#include "psyexport/blank_columns.h"

#include <array>
#include <ctime>
#include <vector>

#include "core/records/companions.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

constexpr std::string_view kNoRow = "пусто — у бланка нет строки в ";

// Days from 1970-01-01 of a date of the proleptic Gregorian calendar.
std::int64_t DaysOf(std::int64_t y, std::int64_t m, std::int64_t d) {
  y -= m <= 2 ? 1 : 0;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The local time read as if it were UTC.
std::int64_t WallSeconds(const core::StoredTime& t) {
  return DaysOf(t.year, t.month, t.day) * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
}

// How far local time is ahead of UTC at `t`, by the C library.
std::int64_t OffsetByLibrary(const core::StoredTime& t) {
  std::tm tm{};
  tm.tm_year = t.year - 1900;
  tm.tm_mon = t.month - 1;
  tm.tm_mday = t.day;
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  tm.tm_isdst = -1;
  return WallSeconds(t) - std::mktime(&tm);
}

// The offset at `t`: a day whose offset is the same at its first and last second keeps it
// all day, so the library, whose conversions take a lock shared by the threads, is asked once
// a day; on the day of a change, at every time.
std::int64_t OffsetAt(const core::StoredTime& t) {
  struct Day {
    std::int64_t day = INT64_MIN;
    std::optional<std::int64_t> offset;  // nothing on the day of a change
  };
  thread_local std::array<Day, 64> kept;
  const std::int64_t day = DaysOf(t.year, t.month, t.day);
  Day& slot = kept[static_cast<std::size_t>(day) % kept.size()];
  if (slot.day != day) {
    core::StoredTime first = t;
    first.hour = first.minute = first.second = 0;
    core::StoredTime last = t;
    last.hour = 23;
    last.minute = last.second = 59;
    const std::int64_t offset = OffsetByLibrary(first);
    slot = {day, offset == OffsetByLibrary(last) ? std::optional(offset) : std::nullopt};
  }
  return slot.offset ? *slot.offset : OffsetByLibrary(t);
}

}  // namespace

void AddBlankColumns(Table& table, std::string_view database) {
  const std::string companion = core::CompanionBlanksPath(std::string(database));
  const std::string none = std::string(kNoRow) + companion;
  const std::string time = "YYYY-MM-DDTHH:MM:SS, местное время станции; " + none;
  const std::vector<Column> columns = {
      {"blank_id", "Идентификатор бланка", Kind::kText, 36, {}, "UUID, не меняется; " + none},
      {"started", "Начало теста", Kind::kDateTime, 19, {}, time},
      {"finished", "Конец теста", Kind::kDateTime, 19, {}, time},
      {"duration_s", "Длительность теста, с", Kind::kInteger, 0, {}, "конец минус начало; " + none},
      {"station", "Станция (сетевое имя компьютера)", Kind::kText, 64, {}, none},
  };
  table.columns.insert(table.columns.end(), columns.begin(), columns.end());
}

void PutIsoTime(std::string& out, std::string_view stored) {
  out.clear();
  if (!stored.empty() && core::StoredTimeOf(stored)) {
    out = stored;
    out[10] = 'T';
  }
}

std::optional<std::int64_t> SecondsBetween(const core::StoredTime& from,
                                           const core::StoredTime& to) {
  const std::int64_t seconds =
      WallSeconds(to) - OffsetAt(to) - (WallSeconds(from) - OffsetAt(from));
  return seconds >= 0 ? std::optional(seconds) : std::nullopt;
}

std::optional<std::int32_t> AgeAt(std::int32_t birth, std::int32_t day) {
  if (birth == 0 || day < birth) {
    return std::nullopt;
  }
  // Years between the dates, less one before the birthday's month and day come round.
  return day / 10000 - birth / 10000 - (day % 10000 < birth % 10000 ? 1 : 0);
}

std::optional<std::int32_t> AddBlankCells(Row& row, std::string_view companion,
                                          std::string& started, std::string& finished) {
  started.clear();
  finished.clear();
  if (companion.empty()) {
    for (int i = 0; i < 5; ++i) {
      row.Missing();
    }
    return std::nullopt;
  }
  const core::CompanionCells cells = core::CellsOf(companion);
  const std::optional<core::StoredTime> from = core::StoredTimeOf(cells.started);
  const std::optional<core::StoredTime> to = core::StoredTimeOf(cells.finished);
  PutIsoTime(started, from ? cells.started : std::string_view());
  PutIsoTime(finished, to ? cells.finished : std::string_view());
  row.Text(cells.id);
  row.Text(started);
  row.Text(finished);
  const std::optional<std::int64_t> seconds =
      from && to ? SecondsBetween(*from, *to) : std::nullopt;
  if (seconds) {
    row.Number(static_cast<std::int32_t>(*seconds));
  } else {
    row.Missing();
  }
  row.Text(cells.station);
  if (!from) {
    return std::nullopt;
  }
  return from->year * 10000 + from->month * 100 + from->day;
}

void AddZorBlankColumns(Table& table, std::string_view database) {
  AddBlankColumns(table, database);
  table.columns.push_back({"age",
                           "Возраст при тестировании, полных лет",
                           Kind::kInteger,
                           0,
                           {},
                           "от дня рождения до начала теста, без строки в " +
                               core::CompanionBlanksPath(std::string(database)) +
                               " — до даты анкетирования; пусто — день рождения не указан"});
}

void AddZorBlankCells(Row& row, std::string_view companion, const char* record,
                      const PersonalFields& at, RowTexts& texts) {
  const std::optional<std::int32_t> started =
      AddBlankCells(row, companion, texts[kStartedText], texts[kFinishedText]);
  const std::optional<std::int32_t> age =
      AgeAt(DateOf(record + at.birthDate), started.value_or(DateOf(record + at.fillDate)));
  if (age) {
    row.Number(*age);
  } else {
    row.Missing();
  }
}

}  // namespace psyexport
