#include "core/store/erase_records.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/records/companion_items.h"
#include "core/records/companions.h"

namespace core {

namespace {

void (*g_stepHook)(EraseStep) = nullptr;

void Step(EraseStep step) {
  if (g_stepHook != nullptr) g_stepHook(step);
}

int ErrorOr(int fallback) {
  return errno != 0 ? errno : fallback;
}

using EachRecord = std::function<void(std::string_view record)>;

// The numbers (from 0) of the held table's live records that `erased` takes; the flagged ones
// are counted and given to `each` too.
std::vector<std::uint32_t> ErasedNumbers(zor::DbfTable& table, const ErasedRecord& erased,
                                         ErasureCount& count, const EachRecord& each) {
  constexpr std::uint32_t kBlock = 256;
  const std::size_t length = table.header.recordLength;
  std::vector<char> block(kBlock * length);
  std::vector<std::uint32_t> numbers;
  const std::uint32_t held = zor::DbfRecordsHeld(table);
  for (std::uint32_t first = 0; first < held; first += kBlock) {
    const std::uint32_t got = zor::DbfReadRecords(table, block.data(), first, kBlock);
    for (std::uint32_t i = 0; i < got; ++i) {
      const std::string_view record(block.data() + i * length, length);
      if (!erased(record)) continue;
      if (each) each(record);
      const bool flagged = static_cast<std::uint8_t>(record[0]) == zor::kDbfDeletedFlag;
      ++(flagged ? count.earlier : count.live);
      if (!flagged) numbers.push_back(first + i);
    }
    if (got < kBlock) break;
  }
  return numbers;
}

// Counts in one file, held for reading; a missing one holds nothing.
bool CountIn(const std::string& path, zor::DbfLayout layout, const ErasedRecord& erased,
             ErasureCount& count, bool backup, const EachRecord& each) {
  zor::DbfTable table;
  errno = 0;
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kRead, table) != zor::DbfOpenResult::kOk) {
    return errno == ENOENT;
  }
  const bool held = zor::DbfHoldForReading(table) == zor::DbfHold::kHeld;
  if (held) {
    ErasureCount found;
    ErasedNumbers(table, erased, found, each);
    count.earlier += found.earlier + (backup ? found.live : 0);
    count.live += backup ? 0 : found.live;
    zor::DbfEndHold(table);
  }
  zor::DbfClose(table);
  return held;
}

// A name removed, the folder's entry for it on the disk; a link is removed itself, never
// what it points to.
int RemoveFile(const std::string& path) {
  if (::unlink(path.c_str()) != 0 && errno != ENOENT) return errno;
  const std::size_t slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
  return 0;
}

int RemoveBackups(const std::string& path) {
  Step(EraseStep::kCompanionBackups);
  for (const std::string& companion : {CompanionBlanksPath(path), CompanionItemsPath(path)}) {
    if (const int err = RemoveFile(zor::DbfSiblingName(companion, ".bak")); err != 0) return err;
  }
  Step(EraseStep::kBackup);
  return RemoveFile(zor::DbfSiblingName(path, ".bak"));
}

}  // namespace

void SetEraseStepHook(void (*hook)(EraseStep step)) {
  g_stepHook = hook;
}

bool CountErased(const std::string& path, zor::DbfLayout layout, const ErasedRecord& erased,
                 ErasureCount& count, const EachRecord& each) {
  return CountIn(path, layout, erased, count, false, each) &&
         CountIn(zor::DbfSiblingName(path, ".bak"), layout, erased, count, true, each);
}

int EraseRecords(const std::string& path, zor::DbfLayout layout, const ErasedRecord& erased) {
  zor::DbfTable table;
  errno = 0;
  if (zor::DbfOpen(path, layout, zor::DbfAccess::kReadWrite, table) != zor::DbfOpenResult::kOk) {
    // Without the database only its backups can hold the records.
    return errno == ENOENT ? RemoveBackups(path) : ErrorOr(EIO);
  }
  if (zor::DbfHoldForChange(table) != zor::DbfHold::kHeld) {
    const int err = table.fault.err != 0 ? table.fault.err : EAGAIN;
    zor::DbfClose(table);
    return err;
  }
  int err = 0;
  Step(EraseStep::kFlag);
  ErasureCount count;
  for (const std::uint32_t n : ErasedNumbers(table, erased, count, nullptr)) {
    if (zor::DbfMarkDeleted(table, n) != 0) {
      err = ErrorOr(EIO);
      break;
    }
  }
  if (err == 0) {
    Step(EraseStep::kPack);
    // The pack writes a new file of the records kept alone, so no tail of the old one stays.
    if (PackWithCompanions(table, path) != 0) err = ErrorOr(EIO);
  }
  if (err == 0) err = RemoveBackups(path);
  zor::DbfEndHold(table);
  zor::DbfClose(table);
  return err;
}

}  // namespace core
