// The list of a database's blanks for the list browser: a window over the file. Records have a
// fixed length, so opening the list reads only the file's size; each row is read and formatted
// when it is drawn. The marks are a bit per blank.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/records/list_marks.h"

namespace zor {

// The file as it was when the list was opened, to tell later whether it is still the one the
// rows are read from, with every record where it was and as it was: another station's pack
// gives the name to another file, an append changes the count and the size, any write the
// time of the last change.
struct ListedFile {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t count = 0;  // the records the header counted
  std::uint64_t size = 0;   // bytes
  std::int64_t changedNs = 0;
  bool operator==(const ListedFile&) const = default;
};

// The table's file as it is now, with the count its header gave when last read.
ListedFile ListedFileOf(const DbfTable& table);

// Formats the list line of a record.
using ListLineBuilder = void (*)(const char* record, char* line);

struct BlankList {
  ListedFile file;
  std::uint32_t count = 0;  // rows: the records the file holds whole, at most the header's count
  std::size_t width = 0;    // of a row
  ListLineBuilder build = nullptr;
  ListMarks marks;           // one per row, all clear when the list is opened
  std::vector<char> record;  // the record of the row drawn last
  std::string line;          // and its line
  void Clear();
};

// Width of a Yampolsky or Lüscher list line: name, birth date, fill-in date, sex.
inline constexpr std::size_t kBlankLineWidth = 63;

// The line of a record with the name at 1-40, the dates at 41-48 and 49-56 and the sex at 57.
void BuildBlankLine(const char* record, char* line);

// What stopped a list from opening whole.
enum class ListFailure { kNone, kMemory, kRead, kHold };

// Opens the list of the table's records, rows of `width` characters made by `build`, every mark
// clear. Only the header and the file's size are read, under a hold for reading: a header that
// counts more records than the file holds whole gives the rows there are, with kRead at the
// first record missing in `failedAt`; a file that cannot be held gives no rows and kHold.
// Returns the number of rows.
std::uint32_t OpenListRows(DbfTable& table, BlankList& list, std::size_t width,
                           ListLineBuilder build, ListFailure& failure, std::uint32_t& failedAt);

// Row `n` of the list, read from the file as it is now and formatted: the only read the list
// makes of the file. Valid until the next row is asked for; a record that cannot be read shows
// as a blank row.
std::string_view ListRow(DbfTable& table, BlankList& list, std::uint32_t n);

}  // namespace zor
