/*
 * Serves a database's records as formatted rows without loading them all. OpenListRows must come
 * first: it notes the file's identity, sizes the marks and buffers, and stores the builder that
 * ListRow calls for each row. ListRow reuses one record buffer and one line, so each call
 * overwrites the row before.
 */
#include "core/records/blank_list.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <new>

#include "core/text/fields.h"

namespace zor {

namespace {

constexpr char kColumn = '\xB3';  // │

}  // namespace

// Leaves `width` and `build` as they are; OpenListRows sets both after clearing.
void BlankList::Clear() {
  file = {};
  count = 0;
  marks = {};
  record = {};
  line = {};
}

// Fills 63 characters: a blank, the name in 1-40, bars at 41, 50 and 59, the dates in 42-49 and
// 51-58, and the sex at 61 between blanks. No NUL is added.
void BuildBlankLine(const char* record, char* line) {
  line[0] = ' ';
  std::memcpy(line + 1, record + 1, 40);
  line[41] = kColumn;
  std::memcpy(line + 42, DbfDateToText(record + 41).data(), 8);
  line[50] = kColumn;
  std::memcpy(line + 51, DbfDateToText(record + 49).data(), 8);
  line[59] = kColumn;
  line[60] = ' ';
  line[61] = record[57];
  line[62] = ' ';
}

ListedFile ListedFileOf(const DbfTable& table) {
  ListedFile file;
  file.count = table.header.recordCount;
  struct stat st {};
  // If this fails, the device, inode, size and time stay 0 and only the count is filled.
  if (fstat(table.fd, &st) == 0) {
    file.device = static_cast<std::uint64_t>(st.st_dev);
    file.inode = static_cast<std::uint64_t>(st.st_ino);
    file.size = static_cast<std::uint64_t>(st.st_size);
    file.changedNs = std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec;
  }
  return file;
}

std::uint32_t OpenListRows(DbfTable& table, BlankList& list, std::size_t width,
                           ListLineBuilder build, ListFailure& failure, std::uint32_t& failedAt) {
  failure = ListFailure::kNone;
  failedAt = 0;
  list.Clear();
  list.width = width;
  list.build = build;
  if (DbfHoldForReading(table) != DbfHold::kHeld) {
    failure = ListFailure::kHold;
    return 0;
  }
  list.file = ListedFileOf(table);
  DbfEndHold(table);
  const DbfHeader& h = table.header;
  // The records that the file holds completely.
  const std::uint32_t whole = std::min(h.recordCount, DbfRecordsHeld(table));
  try {
    // Sized by the records held, not by the header: a count of 1000 over 10 whole records gives 10
    // rows, with failedAt 10.
    list.marks.assign(whole, false);
    list.record.assign(h.recordLength, ' ');
    list.line.assign(width, ' ');
  } catch (const std::bad_alloc&) {
    list.Clear();
    failure = ListFailure::kMemory;
    return 0;
  }
  list.count = whole;
  if (whole < h.recordCount) {
    failure = ListFailure::kRead;
    failedAt = whole;
  }
  return whole;
}

std::string_view ListRow(DbfTable& table, BlankList& list, std::uint32_t n) {
  char* line = list.line.data();
  if (DbfReadRecord(table, list.record.data(), n) != 0) {
    // The line still holds the row drawn before, which would otherwise show in this one's place.
    std::fill(list.line.begin(), list.line.end(), ' ');
    return list.line;
  }
  list.build(list.record.data(), line);
  // A NUL from a damaged record would end the row on the screen: it shows as a blank.
  std::replace(list.line.begin(), list.line.end(), '\0', ' ');
  return list.line;
}

}  // namespace zor
