// The companions of a blank database: what a stored blank keeps beyond its record, in two dBase
// III tables beside the database, so that the database itself stays as other stations, older
// installations and dBase tools read it. For a database `tyatest.dbf` (or `Vt3.dbf`):
//
//   tyatest_blanks.dbf  one row per blank
//     BLANK_ID  C 36  the blank's identity: a random UUID, never changed, never reused
//     RECNO     N 10  the record's number (from 1) when the row was last written
//     RECCRC    C  8  CRC-32 of the record's bytes without its deletion flag, in hex
//     STARTED   C 19  when the test began, local time "YYYY-MM-DD HH:MM:SS"
//     FINISHED  C 19  when its answers were done
//     STATION   C 64  the host name of the station it was taken on
//     PAUSES    N  3  how many times the run was interrupted and taken up again
//     CORRECTED C 19  when the blank was last corrected; blank when never
//   tyatest_items.dbf  one row per answer, in the blank's order
//     BLANK_ID  C 36
//     ITEM      N  3  the question from 1 (Lüscher: the place of the choice, 1-8)
//     ANSWER    C  1  as the record holds it ('+'/'-'; Lüscher the colour digit; vt3 '1'/'2')
//     MS        N 10  from the moment the question (or card screen) was shown to the answer
//     CHANGES   N  3  how often the answer was changed before the blank was stored
//     PAUSED    L  1  T when the run was interrupted between the previous answer and this one
//
// A row belongs to a record when the record's bytes give its RECCRC: at RECNO first, otherwise
// the first record of that checksum that no other row holds. A record without a row has no
// identity (another tool added it); a row whose record is gone is dropped at the next pack.
// The companions are read and written only while their database is held (dbf_table.h): its
// locks cover them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"

namespace core {

struct ItemTime {
  std::uint16_t item = 0;
  char answer = ' ';
  std::uint32_t ms = 0;
  std::uint16_t changes = 0;
  bool paused = false;
};

// What a stored blank keeps beside its record.
struct BlankCompanion {
  std::string id;  // 36 characters; empty for a record without companions
  std::int64_t started = 0;  // calendar seconds
  std::int64_t finished = 0;
  std::string station;
  std::uint16_t pauses = 0;
  std::int64_t corrected = 0;  // 0 when never
  std::vector<ItemTime> items;
};

// A new identity: 122 random bits as a version 4 UUID in lower-case hex.
std::string NewBlankId();
// The host name of this station, as much as the field holds.
std::string StationName();

// The names of the two tables beside a database: its last extension replaced.
std::string CompanionBlanksPath(const std::string& databasePath);
std::string CompanionItemsPath(const std::string& databasePath);

// The companions of the blank in record `n` (from 0) of the held table, read from its two
// tables; nothing when the record has none (or the tables are missing).
std::optional<BlankCompanion> ReadCompanion(zor::DbfTable& table, std::uint32_t n);
// The companions of every record of the held table, by record number (from 0): an empty id
// for a record without any. One pass over each table.
std::vector<BlankCompanion> ReadCompanions(zor::DbfTable& table);

}  // namespace core
