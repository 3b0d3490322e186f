// The companion of a blank database: what a stored blank keeps beyond its record, in a dBase
// III table beside the database, so that the database itself stays as other stations, older
// installations and dBase tools read it. For a database `tyatest.dbf`:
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
//
//   tyatest_items.dbf   one row per answer, the answers of a blank in item order
//     BLANK_ID  C 36  the blank's identity, as in its row of tyatest_blanks.dbf
//     ITEM      N  3  the question from 1; for the colour test the place in the order chosen
//     ANSWER    C  1  '+' or '-', or the colour digit chosen
//     MS        N 10  milliseconds from the moment the question (the card screen, the previous
//                     card chosen) was shown to the answer, by the monotonic clock
//     CHANGES   N  3  how often the answer was changed before the blank was stored
//     PAUSED    L  1  T for the first answer after the run was interrupted and taken up again
//
// A row belongs to a record when the record's bytes give its RECCRC: at RECNO first, otherwise
// the first record of that checksum that no other row holds. A record without a row has no
// identity (another tool added it); a row whose record is gone is dropped at the next pack,
// and with it the item rows of its identity. Of the item rows of one identity and item the
// last counts: a correction adds the corrected answers' rows, its pack drops the old ones.
// An answer of a journal written before answers had milliseconds has no item row.
// The companion is read and written only while its database is held (dbf_table.h): the
// database's locks cover it, and it is never locked itself.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "core/records/item_times.h"

namespace core {

inline constexpr zor::DbfField kCompanionFields[] = {
    {"BLANK_ID", 'C', 36}, {"RECNO", 'N', 10},   {"RECCRC", 'C', 8}, {"STARTED", 'C', 19},
    {"FINISHED", 'C', 19}, {"STATION", 'C', 64}, {"PAUSES", 'N', 3}, {"CORRECTED", 'C', 19},
};

// Where each field of a companion table's row begins, after the deletion flag; the last entry
// is the row's length.
template <std::size_t N>
constexpr std::array<std::size_t, N + 1> RowOffsets(const zor::DbfField (&fields)[N]) {
  std::array<std::size_t, N + 1> at{};
  at[0] = 1;
  for (std::size_t i = 0; i < N; ++i) {
    at[i + 1] = at[i] + fields[i].length;
  }
  return at;
}

// What a stored blank keeps beside its record; times in calendar seconds.
struct BlankCompanion {
  std::string id;  // 36 characters
  std::int64_t started = 0;
  std::int64_t finished = 0;
  std::string station;
  std::uint16_t pauses = 0;
  std::int64_t corrected = 0;  // 0 when never
  std::vector<ItemRow> items;  // its answers' rows, in item order
  bool operator==(const BlankCompanion&) const = default;
};

// A new identity: 122 random bits as a version 4 UUID in lower-case hex.
std::string NewBlankId();
// The host name of this station, as much as the field holds.
std::string StationName();

// A time as the rows keep it, local "YYYY-MM-DD HH:MM:SS" (empty for 0), and back (0 for a
// text of another form).
std::string RowTimeText(std::int64_t seconds);
std::int64_t RowTimeOf(std::string_view text);

// The companion table beside a database: its last extension replaced by "_blanks.dbf".
std::string CompanionBlanksPath(const std::string& databasePath);

// The key of a record: the CRC-32 of its bytes without the deletion flag.
std::uint32_t RecordCrc(std::string_view record);

// The companions of every record of the held table, by record number (from 0), every whole
// record counted or not: nothing for a record without a row, or without a readable table.
std::vector<std::optional<BlankCompanion>> ReadCompanions(zor::DbfTable& table);

// The row of the blank stored as `record`, record `n` (from 0) of the held table, added to its
// companion table; a table missing or damaged is made anew. False when the row could not be
// written: the blank then has no identity.
bool AppendCompanion(zor::DbfTable& table, std::uint32_t n, std::string_view record,
                     const BlankCompanion& blank);
// The same, unless record `n` has a row of the blank's identity already: for a store taken up
// where it may have written the row before it stopped.
bool EnsureCompanion(zor::DbfTable& table, std::uint32_t n, std::string_view record,
                     const BlankCompanion& blank);

// Every whole row of the companion table of `fields` at `path`, counted or not, in file order;
// false when there is no table to read.
bool ReadCompanionRows(const std::string& path, std::span<const zor::DbfField> fields,
                       const std::function<void(std::string_view row)>& each);
// Opens a companion table of `fields` for a change while its database is held; a table
// missing or damaged is made anew.
bool OpenCompanionTable(const std::string& path, std::span<const zor::DbfField> fields,
                        zor::DbfTable& table);
// Adds whole rows after the last whole row and counts them, without a sync of its own: a stop
// leaves them to the system's caches, and the next start writes from the journal what a stop
// before them left out.
bool AppendCompanionRows(zor::DbfTable& table, std::string_view rows);
// The write those rows go through, as DbfFileOps' write, so that a test can stop it (nullptr:
// the real one).
using CompanionWrite = ssize_t (*)(int fd, const void* data, std::size_t size, off_t offset);
void SetCompanionWrite(CompanionWrite write);

// Packs the database as DbfPack does, its companion tables with it: each row numbered anew for
// its record, the rows of dropped records and those whose record is gone left out, and the
// item rows of their identities with them. Only the
// database's pack can fail it.
int PackWithCompanions(zor::DbfTable& table, const std::string& path);
// The companion table of the held database in step with it, as after a pack: for a database
// that a pack changed while its companion stayed as it was.
void TidyCompanions(zor::DbfTable& table);

}  // namespace core
