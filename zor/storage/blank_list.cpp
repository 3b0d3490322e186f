#include "zor/storage/blank_list.h"

#include <sys/mman.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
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
constexpr std::size_t kBlockBytes = std::size_t{128} << 10;

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

void* AllocateLarge(std::size_t bytes) {
  void* p = nullptr;
  if (bytes >= kHugePage) {
    const std::size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    p = std::aligned_alloc(kHugePage, rounded);
    if (p != nullptr) {
      madvise(p, rounded, MADV_HUGEPAGE);
    }
  } else {
    p = std::malloc(bytes == 0 ? 1 : bytes);
  }
  if (p == nullptr) {
    throw std::bad_alloc();
  }
  return p;
}

void FreeLarge(void* p) {
  std::free(p);
}

void BlankList::Clear() {
  text.reset();
  lines = {};
  marks = {};
}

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
  // Pending writes of the table go out before the records are read past its buffer.
  std::fflush(table.file);
  const int fd = fileno(table.file);
  struct stat st {};
  std::uint32_t whole = 0;  // records that the file holds completely
  if (fstat(fd, &st) == 0 && st.st_size > h.headerLength) {
    whole = static_cast<std::uint32_t>(std::min<std::uint64_t>(
        count, (static_cast<std::uint64_t>(st.st_size) - h.headerLength) / len));
  }
  // Memory for the records there are: a damaged count reserves nothing for records missing.
  try {
    list.text.reset(static_cast<char*>(AllocateLarge(std::size_t{whole} * width)));
    list.lines.reserve(whole);
    list.marks.assign(whole, 0);
  } catch (const std::bad_alloc&) {
    list.Clear();
    failure = ListFailure::kMemory;
    return 0;
  }
  auto addLine = [&](const char* record) {
    char* line = list.text.get() + list.lines.size() * width;
    build(record, line);
    // A NUL from a damaged record would end the row on the screen: it shows as a blank.
    std::replace(line, line + width, '\0', ' ');
    list.lines.emplace_back(line, width);
  };

  // Blocks small enough to stay in the processor's cache while their lines are built.
  std::vector<char> block(std::max<std::size_t>(1, kBlockBytes / len) * len);
  const std::size_t perBlock = block.size() / len;
  while (list.lines.size() < whole) {
    const std::size_t done = list.lines.size();
    const std::size_t want = std::min<std::size_t>(perBlock, whole - done);
    if (fseeko(table.file, static_cast<off_t>(h.headerLength + done * len), SEEK_SET) != 0) {
      break;
    }
    const std::size_t got = std::fread(block.data(), len, want, table.file);
    for (std::size_t i = 0; i < got; ++i) {
      addLine(block.data() + i * len);
    }
    if (got < want) {
      break;
    }
  }
  const auto built = static_cast<std::uint32_t>(list.lines.size());
  if (built < count) {
    failure = ListFailure::kRead;
    failedAt = built;
  }
  list.marks.resize(built);
  return built;
}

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
