// The columns of a stored blank's identity and times, from the companion table beside its
// database: the same in each table that has them, after the scores and before the answers.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/records/companion_read.h"
#include "psyexport/export_tables.h"
#include "psyexport/record_checks.h"
#include "psyexport/table.h"

namespace psyexport {

// blank_id, started, finished, duration_s and station, added after the table's columns so far;
// `database` names the companion table in the codebook.
void AddBlankColumns(Table& table, std::string_view database);

// The cells of those columns for a record whose companion row is `companion` (empty for none);
// `started` and `finished` keep the texts of the times. The start's day, when it has one.
std::optional<std::int32_t> AddBlankCells(Row& row, std::string_view companion,
                                          std::string& started, std::string& finished);

// A stored time "YYYY-MM-DD HH:MM:SS" as "YYYY-MM-DDTHH:MM:SS"; empty for one of another form.
void PutIsoTime(std::string& out, std::string_view stored);

// The seconds from one local time to a later one, by the C library's zone: a change to summer
// time or back between them counts; nothing when `to` comes before `from`.
std::optional<std::int64_t> SecondsBetween(const core::StoredTime& from,
                                           const core::StoredTime& to);

// Those columns and `age` for a table of zor's.
void AddZorBlankColumns(Table& table, std::string_view database);
// Their cells: the age in completed years at the start of the test, or at the fill-in date of
// a blank without a time.
void AddZorBlankCells(Row& row, std::string_view companion, const char* record,
                      const PersonalFields& at, RowTexts& texts);
// The same as a TestExport's fillBlank, for the record's fields `kAt`.
template <const PersonalFields& kAt>
void FillZorBlank(const char* record, std::string_view companion, RowTexts& texts, Row& row) {
  AddZorBlankCells(row, companion, record, kAt, texts);
}

// Completed years from the birth date to the day, both YYYYMMDD; nothing for a birth date not
// given (0) or after the day.
std::optional<std::int32_t> AgeAt(std::int32_t birth, std::int32_t day);

}  // namespace psyexport
