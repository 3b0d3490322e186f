// The rows of a blank database's companion table (companions.h) bound to its records, in flat
// memory: the keys of the rows and the checksums of the records in arrays, the binding one row
// number a record. A reader that goes through the records in order, as an export does, gets
// each record's row from the table in file order, which is record order after a pack and for
// appends; a row out of that order is read on its own.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"

namespace core {

// What a live row of the companion table keys: its place in the table, the record's number and
// checksum, and the blank's identity as its 32 hex digits.
struct CompanionKey {
  std::uint32_t row = 0;    // from 0
  std::uint32_t recNo = 0;  // from 1
  std::uint32_t crc = 0;
  std::array<std::uint32_t, 4> id{};
};

// The key of row `row`; nothing for a row flagged deleted or damaged.
std::optional<CompanionKey> CompanionKeyOf(std::string_view bytes, std::uint32_t row);

// What the rows are matched with: each whole record's checksum and deletion flag.
struct RecordKeys {
  std::vector<std::uint32_t> crcs;
  std::vector<bool> deleted;
};
RecordKeys ReadRecordKeys(zor::DbfTable& table);

inline constexpr std::uint32_t kNoRecord = UINT32_MAX;

// The record (from 0) each key belongs to, kNoRecord for none, by companions.h's rule: a live
// record of its checksum, at its RECNO first, then the first that no other row holds. An
// identity goes to one record only, the latest row's. The keys are in file order.
std::vector<std::uint32_t> BindKeys(std::span<const CompanionKey> keys, const RecordKeys& records);

// The companion table of a held database opened for reading in record order.
struct CompanionReader {
  zor::DbfTable table;
  std::vector<std::uint32_t> rowOf;  // by record from 0: its row, kNoRecord for none
  std::string block;                 // rows [first, first + count) as read last
  std::uint32_t first = 0;
  std::uint32_t count = 0;
  std::string single;  // a row read out of file order
};

// Opens the companion table beside the held database and binds its rows; false when there is
// none to read.
bool OpenCompanionReader(zor::DbfTable& database, CompanionReader& reader);
// The row of record `n` (from 0), with its deletion flag; empty for a record without a row.
// It lasts until the next call.
std::string_view CompanionRowOf(CompanionReader& reader, std::uint32_t n);
void CloseCompanionReader(CompanionReader& reader);

// The cells of a companion row, as stored: the times "YYYY-MM-DD HH:MM:SS" or blanks, the
// station without its padding.
struct CompanionCells {
  std::string_view id, started, finished, station, corrected;
  std::uint16_t pauses = 0;
};
CompanionCells CellsOf(std::string_view row);

// A stored time's fields; nothing for a text of another form.
struct StoredTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
std::optional<StoredTime> StoredTimeOf(std::string_view text);

}  // namespace core
