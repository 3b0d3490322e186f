/*
 * Describes and fills the columns that come from a blank's companion row: its id, times, duration
 * and station, and for zor's tables the age. The Add...Columns functions describe them once per
 * table, and the Add...Cells functions write a record's cells in the same order, so the two must
 * be changed together. AddZorBlankCells builds on AddBlankCells, whose returned start day it uses
 * to work out the age.
 */
#include "psyexport/blank_columns.h"

#include <vector>

#include "core/records/companions.h"
#include "core/text/local_seconds.h"
#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

constexpr std::string_view kNoRow = "пусто — у бланка нет строки в ";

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
    // "2024-03-05 09:10:11" becomes "2024-03-05T09:10:11": index 10 is the blank between date and
    // time, there once StoredTimeOf has accepted the text.
    out = stored;
    out[10] = 'T';
  }
}

std::optional<std::int64_t> SecondsBetween(const core::StoredTime& from,
                                           const core::StoredTime& to) {
  const auto local = [](const core::StoredTime& t) {
    return core::LocalSeconds({t.year, t.month, t.day, t.hour, t.minute, t.second});
  };
  const std::int64_t seconds = local(to) - local(from);
  // Equal times give 0; a finish before the start gives nothing rather than a negative duration.
  return seconds >= 0 ? std::optional(seconds) : std::nullopt;
}

std::optional<std::int32_t> AgeAt(std::int32_t birth, std::int32_t day) {
  // A day of 0 with a known birth date also ends here, as it is below it.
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
    // One cell for each of the five columns of AddBlankColumns, or the cells after them would
    // shift.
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
  // The day as YYYYMMDD, the form AgeAt takes: 2024, 3, 5 gives 20240305.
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
