#include "core/dbf/dbf_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/files/file_modes.h"
#include "platform/base/clock.h"

namespace zor {

namespace {

int OpenFile(const char* path, int flags, mode_t mode) {
  return ::open(path, flags | O_CLOEXEC, mode);
}

constexpr DbfFileOps kRealOps = {
    .open = OpenFile,
    .write = ::pwrite,
    .sync = ::fdatasync,
    .truncate = ::ftruncate,
    .close = ::close,
    .remove = std::remove,
    .link = ::link,
    .rename = std::rename,
    .lock = core::LockFile,
    .unlock = core::UnlockFile,
};

const DbfFileOps* g_ops = &kRealOps;

// Records are moved in blocks of about a megabyte: one read per block, not per record.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

std::int64_t RecordOffset(const DbfHeader& h, std::uint64_t n) {
  return static_cast<std::int64_t>(h.headerLength + n * h.recordLength);
}

// Reads as much of `size` bytes at `offset` as the file has there.
std::size_t ReadUpTo(int fd, void* data, std::size_t size, std::int64_t offset) {
  auto* at = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, at + done, size - done, static_cast<off_t>(offset + done));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      break;
    }
    done += static_cast<std::size_t>(got);
  }
  return done;
}

bool ReadAt(int fd, void* data, std::size_t size, std::int64_t offset) {
  return ReadUpTo(fd, data, size, offset) == size;
}

bool WriteAt(int fd, const void* data, std::size_t size, std::int64_t offset) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put =
        g_ops->write(fd, from + done, size - done, static_cast<off_t>(offset + done));
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void StampToday(DbfHeader& h) {
  pc::DateTime now = pc::Now();
  h.year = static_cast<std::uint8_t>(now.year - 1900);
  h.month = static_cast<std::uint8_t>(now.month);
  h.day = static_cast<std::uint8_t>(now.day);
}

std::size_t RecordsPerBlock(const DbfHeader& h) {
  std::size_t n = kBlockBytes / h.recordLength;
  return n == 0 ? 1 : n;
}

void SetFault(DbfTable& table, DbfStep step, int err) {
  table.fault = {step, err};
}

// Whether the layout takes the file's header, and its head where any well-formed one does; a
// head that cannot be read is not taken, errno telling why.
bool TakesHead(const DbfTable& table, const DbfHeader& header, std::int64_t size) {
  const DbfLayout& layout = table.layout;
  if (header.recordLength != layout.recordLength || header.recordLength == 0) {
    return false;
  }
  if (layout.heads == DbfHeads::kOwn) {
    return header.headerLength == layout.headerLength;
  }
  if (header.headerLength > size) {
    return false;
  }
  std::vector<std::uint8_t> head(header.headerLength);
  return ReadAt(table.fd, head.data(), head.size(), 0) &&
         IsWellFormedHead(head, layout.recordLength);
}

// Reads the header; false, with the fault, when it is not the layout's. `st` is the file's
// status now.
bool LoadHeader(DbfTable& table, const struct stat& st) {
  if (st.st_size == 0 && table.mayBeEmpty) {
    table.header = {};
    table.size = 0;
    return true;
  }
  std::uint8_t bytes[kDbfHeaderSize];
  errno = 0;
  if (!ReadAt(table.fd, bytes, sizeof bytes, 0)) {
    SetFault(table, DbfStep::kRead, errno);
    return false;
  }
  const DbfHeader header = DecodeDbfHeader(bytes);
  if (!TakesHead(table, header, st.st_size)) {
    SetFault(table, DbfStep::kRead, errno);
    return false;
  }
  table.header = header;
  table.size = st.st_size;
  return true;
}

// Whether the name still belongs to the open file, whose status comes back in `open`.
bool NamesOpenFile(int fd, const std::string& path, struct stat& open) {
  struct stat named {};
  return fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

DbfHold Hold(DbfTable& table, core::LockKind kind) {
  if (table.holds > 0) {
    ++table.holds;
    return DbfHold::kHeld;
  }
  if (kind == core::LockKind::kExclusive && !DbfOpenForWriting(table)) {
    SetFault(table, DbfStep::kOpen, errno);
    return DbfHold::kOpenFailed;
  }
  std::function<bool()> ask;
  if (table.waitOn != nullptr) {
    ask = [&table] { return table.waitOn(table); };
  }
  struct stat st {};
  for (;;) {
    switch (g_ops->lock(table.fd, kind, ask)) {
      case core::LockResult::kGranted:
        break;
      case core::LockResult::kBusy:
        return DbfHold::kBusy;
      case core::LockResult::kFailed:
        SetFault(table, DbfStep::kOpen, errno);
        return DbfHold::kOpenFailed;
    }
    if (NamesOpenFile(table.fd, table.path, st)) {
      break;
    }
    // The lock is on a file that has lost the name, the backup of another station's pack:
    // the database is the file that has the name now.
    g_ops->unlock(table.fd);
    const int fd =
        OpenFile(table.path.c_str(), table.access == DbfAccess::kReadWrite ? O_RDWR : O_RDONLY, 0);
    if (fd < 0) {
      SetFault(table, DbfStep::kOpen, errno);
      return DbfHold::kOpenFailed;
    }
    ::close(table.fd);
    table.fd = fd;
  }
  if (!LoadHeader(table, st)) {
    g_ops->unlock(table.fd);
    return DbfHold::kReadFailed;
  }
  table.holds = 1;
  return DbfHold::kHeld;
}

// Runs a change of the file under a hold of its own, unless the caller holds it already.
template <typename Change>
int Changed(DbfTable& table, Change change) {
  if (DbfHoldForChange(table) != DbfHold::kHeld) {
    return 1;
  }
  const int result = change();
  DbfEndHold(table);
  return result;
}

// Makes the renames themselves durable; a folder that cannot be synced changes nothing.
void SyncFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  fsync(fd);
  ::close(fd);
}

// Writes the header, and the table's code page byte when it has one.
bool WriteHeader(const DbfTable& table, int fd, const DbfHeader& header) {
  std::uint8_t bytes[kDbfHeaderSize];
  EncodeDbfHeader(header, bytes);
  return WriteAt(fd, bytes, sizeof bytes, 0) &&
         (table.codePage == 0 || WriteAt(fd, &table.codePage, 1, kDbfCodePageByte));
}

// Copies the header and every live record that `edit` keeps into `out`, then the marker and
// the new header.
bool WritePacked(DbfTable& table, int out, DbfHeader& header, const DbfPackEdit& edit) {
  std::vector<std::uint8_t> head(header.headerLength);
  if (!ReadAt(table.fd, head.data(), head.size(), 0) ||
      !WriteAt(out, head.data(), head.size(), 0)) {
    return false;
  }
  std::int64_t written = header.headerLength;

  const std::size_t len = header.recordLength;
  const auto perBlock = static_cast<std::uint32_t>(RecordsPerBlock(header));
  std::vector<std::uint8_t> block(perBlock * len);
  std::uint32_t kept = 0;
  // The reading stops at the first record cut short, which leaves out the old end marker.
  for (std::uint32_t first = 0;; first += perBlock) {
    const std::uint32_t got = DbfReadRecords(table, block.data(), first, perBlock);
    // Live records are written in runs, so a file with few deletions costs few writes.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= got; ++i) {
      if (i < got && block[i * len] != kDbfDeletedFlag &&
          (!edit || edit(first + static_cast<std::uint32_t>(i), block.data() + i * len))) {
        continue;
      }
      const std::size_t run = i - runStart;
      if (run > 0) {
        if (!WriteAt(out, block.data() + runStart * len, run * len, written)) {
          return false;
        }
        written += static_cast<std::int64_t>(run * len);
      }
      kept += static_cast<std::uint32_t>(run);
      runStart = i + 1;
    }
    if (got < perBlock) {
      break;
    }
  }
  const std::uint8_t marker = kDbfEndMarker;
  if (!WriteAt(out, &marker, 1, written)) {
    return false;
  }

  header.recordCount = kept;
  StampToday(header);
  return WriteHeader(table, out, header);
}

// What an append covers of the file, to put it back as it was when the append fails: its
// length, the bytes from the new record's place on (the end marker), the header and the code
// page byte.
struct Covered {
  std::int64_t length = 0;
  std::int64_t at = 0;
  std::vector<std::uint8_t> tail;
  DbfHeader header;
  std::uint8_t codePage = 0;
};

void CutBack(const DbfTable& table, const Covered& old) {
  const int fd = table.fd;
  g_ops->truncate(fd, static_cast<off_t>(old.length));
  if (!old.tail.empty()) {
    WriteAt(fd, old.tail.data(), old.tail.size(), old.at);
  }
  std::uint8_t head[kDbfHeaderSize];
  EncodeDbfHeader(old.header, head);
  WriteAt(fd, head, sizeof head, 0);
  if (table.codePage != 0) {
    WriteAt(fd, &old.codePage, 1, kDbfCodePageByte);
  }
  g_ops->sync(fd);
}

int AppendHeld(DbfTable& table, const void* record) {
  if (!DbfCanAppend(table)) {
    SetFault(table, DbfStep::kRead, 0);
    return 1;
  }
  const DbfHeader& h = table.header;
  const std::uint32_t held = DbfRecordsHeld(table);
  Covered old{table.size, RecordOffset(h, held), {}, h, 0};
  old.tail.resize(static_cast<std::size_t>(table.size - old.at));
  errno = 0;
  if (!ReadAt(table.fd, old.tail.data(), old.tail.size(), old.at) ||
      (table.codePage != 0 && !ReadAt(table.fd, &old.codePage, 1, kDbfCodePageByte))) {
    SetFault(table, DbfStep::kRead, errno);
    return 1;
  }

  std::vector<std::uint8_t> bytes(h.recordLength + 1U);
  std::memcpy(bytes.data(), record, h.recordLength);
  bytes.back() = kDbfEndMarker;
  DbfHeader updated = h;
  updated.recordCount = held + 1;
  StampToday(updated);
  if (!WriteAt(table.fd, bytes.data(), bytes.size(), old.at) ||
      !WriteHeader(table, table.fd, updated) || g_ops->sync(table.fd) != 0) {
    SetFault(table, DbfStep::kWrite, errno);
    CutBack(table, old);
    return 1;
  }
  table.header = updated;
  table.size = old.at + static_cast<std::int64_t>(bytes.size());
  return 0;
}

int CountHeld(DbfTable& table) {
  const std::uint32_t held = DbfRecordsHeld(table);
  if (held == table.header.recordCount) {
    return 0;
  }
  DbfHeader updated = table.header;
  updated.recordCount = held;
  StampToday(updated);
  std::uint8_t bytes[kDbfHeaderSize];
  EncodeDbfHeader(updated, bytes);
  if (!WriteAt(table.fd, bytes, sizeof bytes, 0) || g_ops->sync(table.fd) != 0) {
    return 1;
  }
  table.header = updated;
  return 0;
}

int PackHeld(DbfTable& table, const std::string& path, const DbfPackEdit& edit) {
  const DbfFileOps& ops = *g_ops;
  const std::string fresh = DbfSiblingName(path, ".$$$");
  const std::string backup = DbfSiblingName(path, ".bak");

  ops.remove(fresh.c_str());  // a leftover of an interrupted pack, if any
  // Made anew, never opened through a name planted meanwhile (a link to another file).
  const int out = ops.open(fresh.c_str(), O_RDWR | O_CREAT | O_EXCL,
                           core::NewFileMode(path, core::FileContent::kPersonal));
  if (out < 0) {
    return 1;
  }
  // The rewritten database keeps the group and permissions of the old one.
  struct stat old {};
  if (fstat(table.fd, &old) == 0) {
    core::KeepModeOf(out, old);
  }
  DbfHeader header = table.header;
  if (!WritePacked(table, out, header, edit) || ops.sync(out) != 0) {
    ops.close(out);
    ops.remove(fresh.c_str());
    return 1;
  }
  // The new file is complete on the disk, and held: a station that opens it once it has the
  // name waits for the end of this change. The old file takes the backup name as a second
  // name, then the new one takes the database's name in one step, so that the name never goes
  // missing; where the file system has no links, the old file moves to the backup name first.
  // `out` stays open and becomes the table's file.
  ops.lock(out, core::LockKind::kExclusive, nullptr);
  ops.remove(backup.c_str());
  const bool linked = ops.link(path.c_str(), backup.c_str()) == 0;
  if (!linked && ops.rename(path.c_str(), backup.c_str()) != 0) {
    ops.close(out);
    ops.remove(fresh.c_str());
    return 1;
  }
  if (ops.rename(fresh.c_str(), path.c_str()) != 0) {
    if (!linked) {
      ops.rename(backup.c_str(), path.c_str());
    }
    ops.close(out);
    ops.remove(fresh.c_str());
    return 1;
  }
  SyncFolderOf(path);
  ::close(table.fd);
  table.fd = out;
  table.access = DbfAccess::kReadWrite;
  table.header = header;
  table.size = RecordOffset(header, header.recordCount) + 1;
  return 0;
}

// Opens the file for the table, unheld; `create` is O_CREAT for a file to be made where there
// is none, whose empty file is then held as one to be made a table.
bool OpenAs(DbfTable& table, const std::string& path, DbfLayout layout, DbfAccess access,
            int create) {
  table.path = path;
  table.layout = layout;
  table.access = access;
  table.holds = 0;
  table.mayBeEmpty = create != 0;
  table.fd = OpenFile(path.c_str(), (access == DbfAccess::kReadWrite ? O_RDWR : O_RDONLY) | create,
                      core::NewFileMode(path, core::FileContent::kPersonal));
  return table.fd >= 0;
}

}  // namespace

void EncodeDbfHeader(const DbfHeader& h, std::uint8_t out[kDbfHeaderSize]) {
  out[0] = h.version;
  out[1] = h.year;
  out[2] = h.month;
  out[3] = h.day;
  for (int i = 0; i < 4; ++i) {
    out[4 + i] = static_cast<std::uint8_t>(h.recordCount >> (8 * i));
  }
  out[8] = static_cast<std::uint8_t>(h.headerLength);
  out[9] = static_cast<std::uint8_t>(h.headerLength >> 8);
  out[10] = static_cast<std::uint8_t>(h.recordLength);
  out[11] = static_cast<std::uint8_t>(h.recordLength >> 8);
}

DbfHeader DecodeDbfHeader(const std::uint8_t in[kDbfHeaderSize]) {
  DbfHeader h;
  h.version = in[0];
  h.year = in[1];
  h.month = in[2];
  h.day = in[3];
  h.recordCount = 0;
  for (int i = 0; i < 4; ++i) {
    h.recordCount |= std::uint32_t{in[4 + i]} << (8 * i);
  }
  h.headerLength = static_cast<std::uint16_t>(in[8] | in[9] << 8);
  h.recordLength = static_cast<std::uint16_t>(in[10] | in[11] << 8);
  return h;
}

DbfOpenResult DbfOpen(const std::string& path, DbfLayout layout, DbfAccess access,
                      DbfTable& table) {
  if (!OpenAs(table, path, layout, access, 0)) {
    return DbfOpenResult::kOpenFailed;
  }
  switch (DbfHoldForReading(table)) {
    case DbfHold::kHeld:
      DbfEndHold(table);
      return DbfOpenResult::kOk;
    case DbfHold::kReadFailed:
      DbfClose(table);
      return DbfOpenResult::kReadFailed;
    case DbfHold::kBusy:
    case DbfHold::kOpenFailed:
      break;
  }
  DbfClose(table);
  return DbfOpenResult::kOpenFailed;
}

bool DbfOpenCreating(const std::string& path, DbfLayout layout, DbfTable& table) {
  if (!OpenAs(table, path, layout, DbfAccess::kReadWrite, O_CREAT)) {
    SetFault(table, DbfStep::kCreate, errno);
    return false;
  }
  return true;
}

bool DbfOpenCovered(const std::string& path, DbfLayout layout, DbfTable& table) {
  struct stat st {};
  if (!OpenAs(table, path, layout, DbfAccess::kReadWrite, O_CREAT)) {
    SetFault(table, DbfStep::kCreate, errno);
    return false;
  }
  if (fstat(table.fd, &st) != 0 || !LoadHeader(table, st)) {
    DbfClose(table);
    return false;
  }
  // Counted as held, so that no change of it ever locks it.
  table.holds = 1;
  return true;
}

DbfOpenResult DbfOpenUnheld(const std::string& path, DbfLayout layout, DbfTable& table) {
  if (!OpenAs(table, path, layout, DbfAccess::kRead, 0)) {
    return DbfOpenResult::kOpenFailed;
  }
  struct stat st {};
  if (fstat(table.fd, &st) != 0 || !LoadHeader(table, st)) {
    DbfClose(table);
    return DbfOpenResult::kReadFailed;
  }
  return DbfOpenResult::kOk;
}

int DbfClose(DbfTable& table) {
  int result = 0;
  if (table.fd >= 0 && ::close(table.fd) != 0) {
    SetFault(table, DbfStep::kWrite, errno);
    result = 1;
  }
  table.fd = -1;
  table.holds = 0;
  return result;
}

DbfHold DbfHoldForReading(DbfTable& table) {
  return Hold(table, core::LockKind::kShared);
}

DbfHold DbfHoldForChange(DbfTable& table) {
  return Hold(table, core::LockKind::kExclusive);
}

void DbfEndHold(DbfTable& table) {
  if (table.holds > 0 && --table.holds == 0) {
    g_ops->unlock(table.fd);
  }
}

bool DbfOpenForWriting(DbfTable& table) {
  if (table.access == DbfAccess::kReadWrite) {
    return true;
  }
  const int fd = OpenFile(table.path.c_str(), O_RDWR, 0);
  if (fd < 0) {
    return false;
  }
  ::close(table.fd);
  table.fd = fd;
  table.access = DbfAccess::kReadWrite;
  return true;
}

std::uint32_t DbfRecordsHeld(const DbfTable& table) {
  const DbfHeader& h = table.header;
  if (h.recordLength == 0 || table.size < h.headerLength) {
    return 0;
  }
  const auto held = static_cast<std::uint64_t>(table.size - h.headerLength) / h.recordLength;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(held, UINT32_MAX));
}

bool DbfCanAppend(const DbfTable& table) {
  return table.access == DbfAccess::kReadWrite && table.size >= table.header.headerLength &&
         DbfRecordsHeld(table) >= table.header.recordCount && DbfRecordsHeld(table) < UINT32_MAX;
}

std::uint32_t DbfReadRecords(DbfTable& table, void* buffer, std::uint32_t first,
                             std::uint32_t count) {
  const std::size_t len = table.header.recordLength;
  return static_cast<std::uint32_t>(
      ReadUpTo(table.fd, buffer, std::size_t{count} * len, RecordOffset(table.header, first)) /
      len);
}

int DbfReadRecord(DbfTable& table, void* buffer, std::uint32_t n) {
  return DbfReadRecords(table, buffer, n, 1) == 1 ? 0 : 1;
}

int DbfMarkDeleted(DbfTable& table, std::uint32_t n) {
  return Changed(table, [&] {
    if (n >= table.header.recordCount) {
      return 1;
    }
    return WriteAt(table.fd, &kDbfDeletedFlag, 1, RecordOffset(table.header, n)) ? 0 : 1;
  });
}

int DbfUnmarkDeleted(DbfTable& table, std::uint32_t n) {
  return Changed(table, [&] {
    if (n >= table.header.recordCount) {
      return 1;
    }
    return WriteAt(table.fd, &kDbfLiveFlag, 1, RecordOffset(table.header, n)) ? 0 : 1;
  });
}

int DbfAppendRecord(DbfTable& table, const void* record) {
  return Changed(table, [&] { return AppendHeld(table, record); });
}

int DbfMakeTable(DbfTable& table, const std::string& head) {
  DbfHeader header = DecodeDbfHeader(reinterpret_cast<const std::uint8_t*>(head.data()));
  if (!WriteAt(table.fd, head.data(), head.size(), 0)) {
    SetFault(table, DbfStep::kWrite, errno);
    return 1;
  }
  table.header = header;
  table.size = static_cast<std::int64_t>(head.size());
  return 0;
}

void DbfUnmakeTable(DbfTable& table) {
  if (g_ops->truncate(table.fd, 0) == 0) {
    g_ops->sync(table.fd);
  }
  table.header = {};
  table.size = 0;
}

bool DbfReadHead(const DbfTable& table, std::string& head) {
  if (table.header.headerLength == 0) {
    return false;
  }
  head.assign(table.header.headerLength - std::size_t{1}, '\0');
  return ReadAt(table.fd, head.data(), head.size(), 0);
}

int DbfCountHeld(DbfTable& table) {
  return Changed(table, [&] { return CountHeld(table); });
}

int DbfPack(DbfTable& table, const std::string& path) {
  return DbfPackEditing(table, path, nullptr);
}

int DbfPackEditing(DbfTable& table, const std::string& path, const DbfPackEdit& edit) {
  return Changed(table, [&] { return PackHeld(table, path, edit); });
}

std::string DbfSiblingName(const std::string& path, const char* extension) {
  std::size_t slash = path.rfind('/');
  std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  std::size_t dot = path.rfind('.');
  std::size_t stem = dot == std::string::npos || dot < nameStart ? path.size() : dot;
  return path.substr(0, stem) + extension;
}

const DbfFileOps& RealDbfFileOps() {
  return kRealOps;
}

void SetDbfFileOps(const DbfFileOps* ops) {
  g_ops = ops == nullptr ? &kRealOps : ops;
}

}  // namespace zor
