/*
 * Keeps the blank companion table in step with its database: a companion becomes one fixed-width
 * row, is appended, read back, matched to a record and renumbered after a pack. Reading goes from
 * ReadCompanionRows through RowOf to Bind, which pairs live rows with records by number and
 * checksum. Writing goes from RowBytes through OpenCompanionTable to AppendCompanionRows, which
 * stores the rows before it counts them. Callers must hold the database throughout, since its
 * locks also cover the companion files.
 */
#include "core/records/companions.h"

#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <span>
#include <unordered_set>

#include "core/dbf/crc32.h"
#include "core/records/companion_items.h"
#include "core/records/companion_read.h"
#include "core/text/local_seconds.h"
#include "platform/base/clock.h"

namespace core {

namespace {

// The fields in the order of kCompanionFields.
enum class Field { kId, kRecNo, kCrc, kStarted, kFinished, kStation, kPauses, kCorrected };

// Byte 0 is the deletion flag, so BLANK_ID begins at 1, RECNO at 37, RECCRC at 47, and the last
// entry, 179, is the row length.
constexpr auto kOffsets = RowOffsets(kCompanionFields);

const zor::DbfLayout kLayout{zor::DbfHeaderLength(kCompanionFields),
                             zor::DbfRecordLength(kCompanionFields)};

// Shared by the whole process and used by AppendCompanionRows alone; making and packing a table do
// not go through it.
CompanionWrite g_write = zor::RealDbfFileOps().write;
// For the blanks table this is a buffer of 4096 * 179 = 733184 bytes.
constexpr std::size_t kRecordsPerRead = 4096;

std::size_t Width(Field f) {
  return kCompanionFields[static_cast<std::size_t>(f)].length;
}

// Text left-aligned, numbers right-aligned, both padded with blanks and cut to the field.
void Put(std::string& row, Field f, std::string_view text) {
  const std::size_t width = Width(f);
  // The cut comes first so that width - text.size() below cannot wrap around.
  text = text.substr(0, width);
  const std::size_t pad =
      kCompanionFields[static_cast<std::size_t>(f)].type == 'N' ? width - text.size() : 0;
  // Only the text's own bytes are written, so the cell must already be blank. Record number 12 in
  // the ten-wide RECNO gets a pad of 8 and lands on bytes 45 and 46 of the row.
  row.replace(kOffsets[static_cast<std::size_t>(f)] + pad, text.size(), text);
}

}  // namespace

std::string RowTimeText(std::int64_t seconds) {
  // Zero stands for "never": the empty text leaves the cell blank, and RowTimeOf turns text
  // without a full time back into 0.
  if (seconds == 0) {
    return {};
  }
  const pc::DateTime t = pc::LocalDateTime(seconds);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute, t.second);
  return text;
}

std::int64_t RowTimeOf(std::string_view text) {
  // The form the tables are written in is read digit by digit; any other as sscanf reads it.
  LocalTime t;
  if (const std::optional<StoredTime> stored = StoredTimeOf(text)) {
    t = {stored->year, stored->month, stored->day, stored->hour, stored->minute, stored->second};
  } else {
    // sscanf needs a terminated string, which a view into a row is not.
    const std::string s(text);
    // All six numbers must be found. A bare date such as "2024-05-01" yields three and so counts
    // as no time.
    if (std::sscanf(s.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &t.year, &t.month, &t.day, &t.hour,
                    &t.minute, &t.second) != 6) {
      return 0;
    }
  }
  return LocalSeconds(t);
}

namespace {

// Leading zeros are kept so that the text fills the eight characters of RECCRC: 0x1a2b becomes
// "00001a2b".
std::string HexOf(std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", crc);
  return text;
}

// A row as the table holds it: what it keys, and the blank's companion.
struct Row {
  // Holds the row's place in the file as well, which Bind needs to put its results back.
  CompanionKey key;
  BlankCompanion blank;
};

std::string RowBytes(const BlankCompanion& blank, std::uint32_t recNo, std::uint32_t crc) {
  // Starting from blanks sets byte 0 to the live flag and gives Put the empty cells it relies on.
  std::string row(kLayout.recordLength, ' ');
  Put(row, Field::kId, blank.id);
  Put(row, Field::kRecNo, std::to_string(recNo));
  Put(row, Field::kCrc, HexOf(crc));
  Put(row, Field::kStarted, RowTimeText(blank.started));
  Put(row, Field::kFinished, RowTimeText(blank.finished));
  Put(row, Field::kStation, blank.station);
  Put(row, Field::kPauses, std::to_string(blank.pauses));
  Put(row, Field::kCorrected, RowTimeText(blank.corrected));
  return row;
}

// A live row that keys a record; nothing for a flagged or damaged one.
std::optional<Row> RowOf(std::string_view bytes, std::uint32_t at) {
  const std::optional<CompanionKey> key = CompanionKeyOf(bytes, at);
  if (!key) {
    return std::nullopt;
  }
  const CompanionCells cells = CellsOf(bytes);
  Row row{*key, {}};
  row.blank.id = cells.id;
  row.blank.started = RowTimeOf(cells.started);
  row.blank.finished = RowTimeOf(cells.finished);
  row.blank.station = cells.station;
  row.blank.pauses = cells.pauses;
  row.blank.corrected = RowTimeOf(cells.corrected);
  return row;
}

// Every whole row of the table, counted or not, by its place: nothing for a row that keys no
// record. False when there is no table to read.
bool ReadRows(const std::string& path, std::vector<std::optional<Row>>& rows) {
  rows.clear();
  return ReadCompanionRows(path, kCompanionFields, [&rows](std::string_view row) {
    // A row that keys nothing still takes an entry, so the index in `rows` stays the row's number
    // in the file. Bind and RewriteRows both count on that.
    rows.push_back(RowOf(row, static_cast<std::uint32_t>(rows.size())));
  });
}

// The record (from 0) each row belongs to (companion_read.h), by its place.
std::vector<std::optional<std::uint32_t>> Bind(const std::vector<std::optional<Row>>& rows,
                                               const RecordKeys& keys) {
  std::vector<CompanionKey> live;
  for (const std::optional<Row>& row : rows) {
    if (row) {
      live.push_back(row->key);
    }
  }
  // The result runs parallel to `live`, not to `rows`. With rows 0 and 2 live and row 1 flagged,
  // records[1] belongs to row 2, and live[1].row carries it there.
  const std::vector<std::uint32_t> records = BindKeys(live, keys);
  std::vector<std::optional<std::uint32_t>> bound(rows.size());
  for (std::size_t k = 0; k < live.size(); ++k) {
    if (records[k] != kNoRecord) {
      bound[live[k].row] = records[k];
    }
  }
  return bound;
}

// Rewrites the rows of the table: each row kept for the record `renumber` gives it (from 0)
// and numbered for it, the others dropped.
void RewriteRows(const std::string& path,
                 const std::function<std::optional<std::uint32_t>(std::uint32_t row)>& renumber) {
  zor::DbfTable companion;
  if (!zor::DbfOpenCovered(path, kLayout, companion)) {
    return;
  }
  // A file of size 0 has no header yet, so there is nothing to pack.
  if (companion.size != 0) {
    zor::DbfPackEditing(companion, path, [&](std::uint32_t n, std::uint8_t* bytes) {
      const std::optional<std::uint32_t> at = renumber(n);
      if (!at) {
        return false;
      }
      std::string row(reinterpret_cast<const char*>(bytes), kLayout.recordLength);
      // Put does not clear what it leaves uncovered: without this, writing 7 over an old 1000
      // would read as 1007.
      Put(row, Field::kRecNo, std::string(Width(Field::kRecNo), ' '));
      // Numbers are from 0 in memory and from 1 in RECNO.
      Put(row, Field::kRecNo, std::to_string(*at + 1));
      std::copy(row.begin(), row.end(), bytes);
      return true;
    });
  }
  zor::DbfClose(companion);
}

// The companions in step with the held database, its live records numbered by `newNumber`:
// the item rows kept for the identities whose blank row is kept.
void Rewrite(zor::DbfTable& table, const RecordKeys& keys,
             const std::vector<std::optional<Row>>& rows,
             const std::vector<std::uint32_t>& newNumber) {
  const std::vector<std::optional<std::uint32_t>> bound = Bind(rows, keys);
  std::unordered_set<std::string> kept;
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (bound[r] && !keys.deleted[*bound[r]]) {
      // Bind gives a record only to rows that were parsed, so rows[r] has a value here.
      kept.insert(rows[r]->blank.id);
    }
  }
  RewriteRows(CompanionBlanksPath(table.path),
              [&](std::uint32_t r) -> std::optional<std::uint32_t> {
                // Rows past those that were read have no binding and are dropped like the unbound
                // ones.
                if (r >= bound.size() || !bound[r]) {
                  return std::nullopt;
                }
                return newNumber[*bound[r]];
              });
  TidyItems(table.path, kept);
}

// The numbers the live records take when the deleted ones are dropped.
std::vector<std::uint32_t> PackedNumbers(const RecordKeys& keys) {
  std::vector<std::uint32_t> numbers(keys.deleted.size());
  std::uint32_t live = 0;
  for (std::size_t n = 0; n < numbers.size(); ++n) {
    numbers[n] = live;
    live += keys.deleted[n] ? 0 : 1;
  }
  return numbers;
}

}  // namespace

bool ReadCompanionRows(const std::string& path, std::span<const zor::DbfField> fields,
                       const std::function<void(std::string_view row)>& each) {
  const zor::DbfLayout layout{zor::DbfHeaderLength(fields), zor::DbfRecordLength(fields)};
  zor::DbfTable table;
  if (zor::DbfOpenUnheld(path, layout, table) != zor::DbfOpenResult::kOk) {
    return false;
  }
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  std::string block(kRecordsPerRead * layout.recordLength, ' ');
  for (std::uint32_t first = 0; first < held; first += kRecordsPerRead) {
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, kRecordsPerRead);
    // A full block is asked for even when fewer rows remain, so the second condition stops at the
    // count taken before the loop.
    for (std::uint32_t i = 0; i < got && first + i < held; ++i) {
      // The view points into the block that the next read overwrites, so the callback must copy
      // what it wants to keep.
      each(std::string_view(block).substr(i * layout.recordLength, layout.recordLength));
    }
  }
  zor::DbfClose(table);
  return true;
}

// On true the caller owns the open table and must close it. Size 0 after opening means a file
// still without a header, which is then written here.
bool OpenCompanionTable(const std::string& path, std::span<const zor::DbfField> fields,
                        zor::DbfTable& table) {
  const zor::DbfLayout layout{zor::DbfHeaderLength(fields), zor::DbfRecordLength(fields)};
  const bool opened = zor::DbfOpenCovered(path, layout, table);
  // A head cut short by a stop while the table was made holds no row either.
  const bool cut = opened && table.size != 0 && table.size < table.header.headerLength;
  if (cut) {
    zor::DbfClose(table);
  }
  if (!opened || cut) {
    // Only a cut header or a failed read leads to removal; after any other failure to open, the
    // file is left alone. The removal must precede the second open, which then starts from an
    // empty file.
    if ((!cut && table.fault.step != zor::DbfStep::kRead) || std::remove(path.c_str()) != 0 ||
        !zor::DbfOpenCovered(path, layout, table)) {
      return false;
    }
  }
  if (table.size != 0) {
    return true;
  }
  const pc::DateTime today = pc::Now();
  if (zor::DbfMakeTable(table, zor::MakeEmptyDbf(fields, today.year, today.month, today.day)) ==
      0) {
    return true;
  }
  // The unmaking works on the open table, so it comes before the close.
  zor::DbfUnmakeTable(table);
  zor::DbfClose(table);
  return false;
}

void SetCompanionWrite(CompanionWrite write) {
  g_write = write != nullptr ? write : zor::RealDbfFileOps().write;
}

bool AppendCompanionRows(zor::DbfTable& table, std::string_view rows) {
  const std::size_t length = table.header.recordLength;
  // The length is tested for zero before it divides. A size that is no multiple of it would shift
  // every later row.
  if (!zor::DbfCanAppend(table) || length == 0 || rows.size() % length != 0) {
    return false;
  }
  // Whole rows that an earlier append wrote but did not count are included, so they are kept and
  // counted now, while a partial row after them is overwritten.
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  // With three rows of 179 bytes held, writing begins 537 bytes after the header, where the end
  // marker stood.
  const auto at = static_cast<off_t>(table.header.headerLength + std::size_t{held} * length);
  std::string bytes;
  bytes.reserve(rows.size() + 1);  // one copy: a blank's item rows are some 14 kB
  bytes.append(rows).push_back(static_cast<char>(zor::kDbfEndMarker));
  zor::DbfHeader header = table.header;
  header.recordCount = held + static_cast<std::uint32_t>(rows.size() / length);
  const pc::DateTime today = pc::Now();
  // The header keeps the year in one byte, counted from 1900: 2024 is stored as 124.
  header.year = static_cast<std::uint8_t>(today.year - 1900);
  header.month = static_cast<std::uint8_t>(today.month);
  header.day = static_cast<std::uint8_t>(today.day);
  std::uint8_t head[zor::kDbfHeaderSize];
  zor::EncodeDbfHeader(header, head);
  // Date and count only: the code page byte stays as the table has it.
  constexpr std::size_t kDateAndCount = 7;
  // The rows go first and the header only once they are complete. A stop between the two leaves
  // whole uncounted rows, which the readers still see, rather than a count of rows that do not
  // exist.
  if (g_write(table.fd, bytes.data(), bytes.size(), at) != static_cast<ssize_t>(bytes.size()) ||
      g_write(table.fd, head + 1, kDateAndCount, 1) != static_cast<ssize_t>(kDateAndCount)) {
    // A short write leaves nothing counted; the file is cut back to what it was.
    (void)::ftruncate(table.fd, table.size);
    return false;
  }
  // Changed only after both writes succeed: the truncation above needs the old size, and another
  // append on the same open table needs the new one.
  table.header = header;
  table.size = at + static_cast<off_t>(bytes.size());
  return true;
}

std::string NewBlankId() {
  std::array<std::uint8_t, 16> bytes{};
  std::size_t got = 0;
  while (got < bytes.size()) {
    // It may deliver fewer bytes than asked or be interrupted by a signal, so the loop goes on
    // from what it has.
    const ssize_t n = getrandom(bytes.data() + got, bytes.size() - got, 0);
    if (n > 0) {
      got += static_cast<std::size_t>(n);
    } else if (errno != EINTR) {
      std::abort();  // a kernel without randomness cannot give identities that never repeat
    }
  }
  // The high half of byte 6 becomes the version, 4: 0xAB turns into 0x4B.
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);
  // The top two bits of byte 8 become binary 10, so its first hex digit is 8, 9, a or b. With the
  // four version bits, six of the 128 bits are fixed.
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);
  std::string id;
  constexpr const char* kHex = "0123456789abcdef";
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Hyphens before these bytes give groups of 8-4-4-4-12 digits, 36 characters in all, the exact
    // width of BLANK_ID.
    if (i == 4 || i == 6 || i == 8 || i == 10) {
      id += '-';
    }
    id += kHex[bytes[i] >> 4];
    id += kHex[bytes[i] & 0x0F];
  }
  return id;
}

std::string StationName() {
  char name[256] = {};
  // The last byte stays out of reach and zero, because a name cut to the buffer may come without
  // its terminator.
  if (gethostname(name, sizeof name - 1) != 0) {
    return {};
  }
  return std::string(name).substr(0, Width(Field::kStation));
}

std::string CompanionBlanksPath(const std::string& databasePath) {
  return zor::DbfSiblingName(databasePath, "_blanks.dbf");
}

// The record must hold at least its flag byte, since the first byte is skipped without a check.
// Flagging a record deleted therefore leaves its key unchanged.
std::uint32_t RecordCrc(std::string_view record) {
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(record.data());
  return Crc32(std::span<const std::uint8_t>(bytes, record.size()).subspan(1));
}

// The `items` of each companion stay empty, since only the blanks table is read here. The result
// has one entry per record even when that table cannot be read.
std::vector<std::optional<BlankCompanion>> ReadCompanions(zor::DbfTable& table) {
  const RecordKeys keys = ReadRecordKeys(table);
  std::vector<std::optional<BlankCompanion>> companions(keys.crcs.size());
  std::vector<std::optional<Row>> rows;
  if (!ReadRows(CompanionBlanksPath(table.path), rows)) {
    return companions;
  }
  const std::vector<std::optional<std::uint32_t>> bound = Bind(rows, keys);
  for (std::size_t r = 0; r < rows.size(); ++r) {
    if (bound[r]) {
      companions[*bound[r]] = rows[r]->blank;
    }
  }
  return companions;
}

bool AppendCompanion(zor::DbfTable& table, std::uint32_t n, std::string_view record,
                     const BlankCompanion& blank) {
  zor::DbfTable companion;
  if (!OpenCompanionTable(CompanionBlanksPath(table.path), kCompanionFields, companion)) {
    return false;
  }
  // `n` counts from 0 and the row from 1. No search is made for an existing row; EnsureCompanion
  // does that.
  const std::string row = RowBytes(blank, n + 1, RecordCrc(record));
  const bool appended = AppendCompanionRows(companion, row);
  zor::DbfClose(companion);
  return appended;
}

bool EnsureCompanion(zor::DbfTable& table, std::uint32_t n, std::string_view record,
                     const BlankCompanion& blank) {
  const std::string path = CompanionBlanksPath(table.path);
  std::vector<std::optional<Row>> rows;
  if (!ReadRows(path, rows)) {
    return AppendCompanion(table, n, record, blank);
  }
  const std::vector<std::optional<std::uint32_t>> bound = Bind(rows, ReadRecordKeys(table));
  for (std::size_t r = 0; r < rows.size(); ++r) {
    // An unbound row compares unequal to any number. The identity must match too: a row of another
    // identity bound to this record does not count as already written.
    if (bound[r] == n && rows[r]->blank.id == blank.id) {
      // A row written whole by an append that stopped before its count is counted now.
      zor::DbfTable companion;
      const bool counted = OpenCompanionTable(path, kCompanionFields, companion) &&
                           zor::DbfCountHeld(companion) == 0;
      zor::DbfClose(companion);
      return counted;
    }
  }
  return AppendCompanion(table, n, record, blank);
}

int PackWithCompanions(zor::DbfTable& table, const std::string& path) {
  if (zor::DbfHoldForChange(table) != zor::DbfHold::kHeld) {
    return 1;
  }
  std::vector<std::optional<Row>> rows;
  // Rows and keys are read before the pack, because the pack removes records and shifts numbers,
  // and the binding needs the old ones.
  const bool companion = ReadRows(CompanionBlanksPath(table.path), rows);
  const RecordKeys keys = companion ? ReadRecordKeys(table) : RecordKeys{};
  const int result = zor::DbfPack(table, path);
  // After a failed pack the companion is left as it was, still matching the old numbering.
  if (result == 0 && companion) {
    Rewrite(table, keys, rows, PackedNumbers(keys));
  }
  // Released only after the rewrite, as the companion has no lock of its own.
  zor::DbfEndHold(table);
  return result;
}

void TidyCompanions(zor::DbfTable& table) {
  std::vector<std::optional<Row>> rows;
  if (!ReadRows(CompanionBlanksPath(table.path), rows)) {
    return;
  }
  RecordKeys keys = ReadRecordKeys(table);
  std::vector<std::uint32_t> numbers(keys.crcs.size());
  for (std::uint32_t n = 0; n < numbers.size(); ++n) {
    // The records already have their final places, so each maps to itself. A row with RECNO 5 that
    // binds by checksum to the third record is rewritten with 3.
    numbers[n] = n;
  }
  Rewrite(table, keys, rows, numbers);
}

}  // namespace core
