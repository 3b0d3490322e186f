/*
 * Turns the records of a table into fixed-width text lines kept in one buffer, with one mark per
 * line. LoadBlankList puts up a wait box and calls BuildListLines, which reads the records in
 * blocks and passes each to a line builder such as BuildBlankLine. The number of lines built is
 * returned, so a caller can compare it with the record count and notice a list cut short.
 */
#include "zor/blankdb/blank_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "platform/console.h"
#include "platform/cp866.h"
#include "zor/ui/message_box.h"
#include "zor/ui/strings.h"

namespace zor {

namespace {

constexpr char kColumn = '\xB3';  // │
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

}  // namespace

void BlankList::Clear() {
  text = {};
  lines = {};
  marks = {};
}

// Fills columns 0 to 62 and writes no terminator, so the line needs room for 63 characters. Byte 0
// of a DBF record is its deletion flag, which is why the name is taken from byte 1.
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

std::uint32_t BuildListLines(DbfTable& table, BlankList& list, std::size_t width,
                             void (*build)(const char* record, char* line), ListFailure& failure,
                             std::uint32_t& failedAt) {
  const DbfHeader& h = table.header;
  const std::size_t len = h.recordLength;
  const std::uint32_t count = h.recordCount;
  failure = ListFailure::kNone;
  failedAt = 0;
  list.Clear();
  std::vector<char> block;
  try {
    list.text.resize(std::size_t{count} * width);
    list.lines.reserve(count);
    list.marks.assign(count, 0);
    // The block holds whole records only: at 200 bytes each, 1048576 / 200 gives 5242 records, or
    // 1048400 bytes. A record longer than kBlockBytes still gets a block of one. The record length
    // is a divisor here and must not be 0.
    block.resize(std::max<std::size_t>(1, kBlockBytes / len) * len);
  } catch (const std::bad_alloc&) {
    list.Clear();
    failure = ListFailure::kMemory;
    return 0;
  }
  // Pending writes of the table go out before the records are read past its buffer.
  std::fflush(table.file);
  const std::size_t perBlock = block.size() / len;
  std::uint32_t built = 0;
  while (built < count) {
    std::size_t want = std::min<std::size_t>(perBlock, count - built);
    std::size_t got = 0;
    // The offset is computed in 64 bits, so built * len does not wrap in a large table.
    if (fseeko(table.file, static_cast<off_t>(h.headerLength + std::uint64_t{built} * len),
               SEEK_SET) == 0)
      got = std::fread(block.data(), len, want, table.file);
    for (std::size_t i = 0; i < got; ++i) {
      char* line = list.text.data() + std::size_t{built} * width;
      build(block.data() + i * len, line);
      list.lines.emplace_back(line, width);
      ++built;
    }
    // A failed seek leaves got at 0 and ends here too. The lines already built are kept, and
    // failedAt is the number of the first record that was not read.
    if (got < want) {
      failure = ListFailure::kRead;
      failedAt = built;
      break;
    }
  }
  // Marks were allotted for the full count; after a short read they are cut to match the lines.
  list.marks.resize(built);
  return built;
}

// A read failure still returns the lines built before it, while a memory failure returns 0 with
// the list empty.
std::uint32_t LoadBlankList(DbfTable& table, BlankList& list) {
  SavedRect box = OpenWaitBox(5, "Идет просмотр базы."_cp);
  ListFailure failure;
  std::uint32_t failedAt;
  std::uint32_t built =
      BuildListLines(table, list, kBlankLineWidth, BuildBlankLine, failure, failedAt);
  char message[48];
  if (failure == ListFailure::kMemory) {
    CloseWaitBox(5, std::move(box));
    std::snprintf(message, sizeof message, "\nError allocation! i=%u", failedAt);
    pc::con::Write(message);
    return 0;
  }
  if (failure == ListFailure::kRead) {
    std::snprintf(message, sizeof message, "\nError DBread ! i=%u.", failedAt);
    pc::con::Write(message);
  }
  CloseWaitBox(5, std::move(box));
  return built;
}

}  // namespace zor
