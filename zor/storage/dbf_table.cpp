#include "zor/storage/dbf_table.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace zor {

namespace {

int SyncFile(std::FILE* f) {
  return fsync(fileno(f));
}

constexpr DbfFileOps kRealOps = {
    .open = std::fopen,
    .write = std::fwrite,
    .flush = std::fflush,
    .sync = SyncFile,
    .close = std::fclose,
    .remove = std::remove,
    .rename = std::rename,
};

const DbfFileOps* g_ops = &kRealOps;

// Records are moved in blocks of about a megabyte: one read per block, not per record.
constexpr std::size_t kBlockBytes = std::size_t{1} << 20;

std::int64_t RecordOffset(const DbfHeader& h, std::uint64_t n) {
  return static_cast<std::int64_t>(h.headerLength + n * h.recordLength);
}

bool SeekTo(std::FILE* f, std::int64_t offset) {
  return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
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

// Makes the renames themselves durable; a folder that cannot be synced changes nothing.
void SyncFolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) {
    return;
  }
  fsync(fd);
  close(fd);
}

// Copies the header and every live record into `out`, then the marker and the new header.
bool WritePacked(DbfTable& table, std::FILE* out, DbfHeader& header) {
  const DbfFileOps& ops = *g_ops;
  std::vector<std::uint8_t> head(header.headerLength);
  if (!SeekTo(table.file, 0) ||
      std::fread(head.data(), 1, head.size(), table.file) != head.size()) {
    return false;
  }
  if (ops.write(head.data(), 1, head.size(), out) != head.size()) {
    return false;
  }

  const std::size_t len = header.recordLength;
  std::vector<std::uint8_t> block(RecordsPerBlock(header) * len);
  std::uint32_t kept = 0;
  for (;;) {
    std::size_t got = std::fread(block.data(), len, block.size() / len, table.file);
    // Live records are written in runs, so a file with few deletions costs few writes.
    std::size_t runStart = 0;
    for (std::size_t i = 0; i <= got; ++i) {
      if (i < got && block[i * len] != kDbfDeletedFlag) {
        continue;
      }
      std::size_t run = i - runStart;
      if (run > 0 && ops.write(block.data() + runStart * len, len, run, out) != run) {
        return false;
      }
      kept += static_cast<std::uint32_t>(run);
      runStart = i + 1;
    }
    if (got < block.size() / len) {
      break;
    }
  }
  const std::uint8_t marker = kDbfEndMarker;
  if (ops.write(&marker, 1, 1, out) != 1) {
    return false;
  }

  header.recordCount = kept;
  StampToday(header);
  std::uint8_t bytes[kDbfHeaderSize];
  EncodeDbfHeader(header, bytes);
  return SeekTo(out, 0) && ops.write(bytes, 1, sizeof bytes, out) == sizeof bytes;
}

DbfOpenResult OpenWithMode(const std::string& path, std::uint16_t recordSize, const char* mode,
                           DbfTable& table) {
  table.file = std::fopen(path.c_str(), mode);
  if (table.file == nullptr) {
    return DbfOpenResult::kOpenFailed;
  }
  std::uint8_t bytes[kDbfHeaderSize];
  if (std::fread(bytes, 1, sizeof bytes, table.file) == sizeof bytes) {
    table.header = DecodeDbfHeader(bytes);
    // Records that began inside these 12 bytes would be overwritten by every new header.
    if (table.header.recordLength == recordSize && table.header.headerLength >= kDbfHeaderSize) {
      return DbfOpenResult::kOk;
    }
  }
  DbfClose(table);
  return DbfOpenResult::kReadFailed;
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

DbfOpenResult DbfOpen(const std::string& path, std::uint16_t recordSize, DbfTable& table) {
  return OpenWithMode(path, recordSize, "r+b", table);
}

DbfOpenResult DbfOpenForReading(const std::string& path, std::uint16_t recordSize,
                                DbfTable& table) {
  return OpenWithMode(path, recordSize, "rb", table);
}

void DbfClose(DbfTable& table) {
  if (table.file != nullptr) {
    std::fclose(table.file);
  }
  table.file = nullptr;
}

int DbfReadRecord(DbfTable& table, void* buffer, std::uint32_t n) {
  if (!SeekTo(table.file, RecordOffset(table.header, n))) {
    return 1;
  }
  std::size_t len = table.header.recordLength;
  return std::fread(buffer, 1, len, table.file) == len ? 0 : 1;
}

std::uint32_t DbfReadRecords(DbfTable& table, void* buffer, std::uint32_t first,
                             std::uint32_t count) {
  if (!SeekTo(table.file, RecordOffset(table.header, first))) {
    return 0;
  }
  return static_cast<std::uint32_t>(
      std::fread(buffer, table.header.recordLength, count, table.file));
}

int DbfMarkDeleted(DbfTable& table, std::uint32_t n) {
  if (n >= table.header.recordCount) {
    return 1;
  }
  if (!SeekTo(table.file, RecordOffset(table.header, n))) {
    return 1;
  }
  return std::fputc(kDbfDeletedFlag, table.file) == EOF ? 1 : 0;
}

int DbfUnmarkAll(DbfTable& table) {
  const DbfHeader& h = table.header;
  const std::size_t len = h.recordLength;
  const std::size_t perBlock = RecordsPerBlock(h);
  std::vector<std::uint8_t> block(perBlock * len);
  for (std::uint32_t first = 0; first < h.recordCount;) {
    std::size_t want = std::min<std::size_t>(perBlock, h.recordCount - first);
    if (!SeekTo(table.file, RecordOffset(h, first))) {
      return 1;
    }
    // A file shorter than its count is not lengthened by writing flags past its end.
    if (std::fread(block.data(), len, want, table.file) != want) {
      return 1;
    }
    // Only the flags that are not blank yet are written.
    for (std::size_t i = 0; i < want; ++i) {
      if (block[i * len] == kDbfLiveFlag) {
        continue;
      }
      if (!SeekTo(table.file, RecordOffset(h, first + i))) {
        return 1;
      }
      if (std::fputc(kDbfLiveFlag, table.file) == EOF) {
        return 1;
      }
    }
    first += static_cast<std::uint32_t>(want);
  }
  return std::fflush(table.file) == 0 ? 0 : 1;
}

int DbfAppendRecord(DbfTable& table, const void* record) {
  DbfHeader& h = table.header;
  // The new record goes right after the last counted one: onto the end marker when the file
  // has it, after the last byte when it has not. A file shorter than its header says is not
  // extended with a hole.
  std::int64_t at = RecordOffset(h, h.recordCount);
  if (fseeko(table.file, 0, SEEK_END) != 0 || ftello(table.file) < at) {
    return 1;
  }
  if (!SeekTo(table.file, at)) {
    return 1;
  }
  if (std::fwrite(record, 1, h.recordLength, table.file) != h.recordLength) {
    return 1;
  }
  if (std::fputc(kDbfEndMarker, table.file) == EOF) {
    return 1;
  }
  DbfHeader updated = h;
  ++updated.recordCount;
  StampToday(updated);
  std::uint8_t bytes[kDbfHeaderSize];
  EncodeDbfHeader(updated, bytes);
  if (!SeekTo(table.file, 0) || std::fwrite(bytes, 1, sizeof bytes, table.file) != sizeof bytes) {
    return 1;
  }
  if (std::fflush(table.file) != 0) {
    return 1;
  }
  h = updated;
  return 0;
}

int DbfPack(DbfTable& table, const std::string& path) {
  const DbfFileOps& ops = *g_ops;
  const std::string fresh = DbfSiblingName(path, ".$$$");
  const std::string backup = DbfSiblingName(path, ".bak");

  ops.remove(fresh.c_str());  // a leftover of an interrupted pack, if any
  std::FILE* out = ops.open(fresh.c_str(), "w+b");
  if (out == nullptr) {
    return 1;
  }
  // The rewritten database keeps the permissions of the old one, a group's share included.
  struct stat old {};
  if (fstat(fileno(table.file), &old) == 0) {
    fchmod(fileno(out), old.st_mode & 07777);
  }
  DbfHeader header = table.header;
  if (!WritePacked(table, out, header) || ops.flush(out) != 0 || ops.sync(out) != 0) {
    ops.close(out);
    ops.remove(fresh.c_str());
    return 1;
  }
  // The new file is complete on the disk. The old one moves to the backup name (replacing an
  // old backup in one step), then the new one takes the database's name; `out` stays open
  // and becomes the table's file.
  if (ops.rename(path.c_str(), backup.c_str()) != 0) {
    ops.close(out);
    ops.remove(fresh.c_str());
    return 1;
  }
  if (ops.rename(fresh.c_str(), path.c_str()) != 0) {
    ops.rename(backup.c_str(), path.c_str());
    ops.close(out);
    ops.remove(fresh.c_str());
    return 1;
  }
  SyncFolderOf(path);
  std::fclose(table.file);
  table.file = out;
  table.header = header;
  return 0;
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
