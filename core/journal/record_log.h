// Append-only files of small records that outlive a crash at any moment. Each record is
// framed with its length and a CRC-32, so a torn or damaged tail is recognised and dropped,
// and each is on the disk (fdatasync) when its append returns. The program that works with a
// log holds an OFD lock on it (core/files/file_lock.h), so no other process takes it over while
// it runs. What the records say is the business of each program; this is only their file.
//
// The file: an 8-byte magic naming its layout, then the records, each
//   type (1 byte), payload length (2 bytes), payload, CRC-32 of the three (4 bytes),
// integers little-endian. A log is named stem.ext, or stem-N.ext (N from 2) beside another.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/crc32.h"

namespace core {

inline constexpr std::size_t kLogMagicSize = 8;
inline constexpr std::size_t kMaxLogPayload = 4096;
inline constexpr std::size_t kLogFrameSize = 7;  // type, length and CRC around a payload

// A record as it stands in the file.
std::vector<std::uint8_t> FrameLogRecord(std::uint8_t type, std::span<const std::uint8_t> payload);

struct LogRecord {
  std::uint8_t type = 0;
  std::vector<std::uint8_t> payload;
};

struct LogContents {
  bool layoutKnown = false;        // the file begins with the magic
  std::vector<LogRecord> records;  // every whole record up to the first damaged one
  std::size_t wholeBytes = 0;      // the magic and those records
  bool tailDropped = false;        // bytes after them made no whole record
};

// Reads the records of a log's bytes; any bytes at all give an answer, never a crash.
LogContents ParseLog(std::span<const std::uint8_t> bytes, std::string_view magic);

// The whole records of a log handed to `take` in order, from the first (index 0), up to the
// first one it refuses.
struct TakenRecords {
  bool layoutKnown = false;
  std::size_t taken = 0;
  std::size_t wholeBytes = 0;  // where the records taken end
  bool dropped = false;        // bytes after them: a damaged or torn record, or one refused
};
TakenRecords TakeRecords(std::span<const std::uint8_t> bytes, std::string_view magic,
                         const std::function<bool(const LogRecord&, std::size_t)>& take);

// The fields of a payload, written in order and read back in the same order.
struct PayloadWriter {
  std::vector<std::uint8_t> bytes;
  void U8(std::uint8_t v);
  void U16(std::uint16_t v);
  void U32(std::uint32_t v);
  void U64(std::uint64_t v);
  void Text(std::string_view text);  // up to 255 bytes, after a length byte
  void Blob(std::string_view data);  // up to 65535 bytes, after a 2-byte length
};

// Reading past the end, or a length that runs past it, leaves `ok` false and gives zeros.
struct PayloadReader {
  std::span<const std::uint8_t> bytes;
  std::size_t at = 0;
  bool ok = true;
  std::uint8_t U8();
  std::uint16_t U16();
  std::uint32_t U32();
  std::uint64_t U64();
  std::string Text();
  std::string Blob();
  // Everything was read, and nothing more is there.
  bool Done() const { return ok && at == bytes.size(); }

 private:
  bool Take(std::size_t n);
};

// An open log, locked by this process; the lock goes with the last descriptor.
struct RecordLog {
  int fd = -1;
  std::string path;
};

// Creates a new, empty log with the magic, under the first free name of stem.ext,
// stem-2.ext, ..., locked before any other process can open it. The name is on the disk
// when this returns true.
bool CreateLog(const std::string& stem, std::string_view ext, std::string_view magic,
               RecordLog& log);

enum class LogOpen {
  kOpened,  // and locked
  kBusy,    // another process holds it
  kFailed,  // no such file, or it cannot be read and written
};
LogOpen OpenLog(const std::string& path, RecordLog& log);

// The whole file.
bool ReadLog(const RecordLog& log, std::vector<std::uint8_t>& bytes);
// Drops whatever follows the whole records, so that new records are read after them.
bool CutLog(RecordLog& log, std::size_t wholeBytes);
// Adds one record and waits until it is on the disk. A record that cannot be written whole
// is taken off again.
bool AppendLog(RecordLog& log, std::uint8_t type, std::span<const std::uint8_t> payload);
// Gives the log the first free name of stem.ext, stem-2.ext, ...; never over another file.
bool RenameLog(RecordLog& log, const std::string& stem, std::string_view ext);
// Removes the file of a log whose records are kept elsewhere now, and closes it.
bool RemoveLog(RecordLog& log);
void CloseLog(RecordLog& log);

// The logs stem.ext and stem-N.ext that exist, in the order of their names.
std::vector<std::string> FindLogs(const std::string& stem, std::string_view ext);

// A log that no other process holds, opened and locked by this one, with its bytes.
struct InterruptedLog {
  RecordLog log;
  bool read = false;  // the bytes could be read
  std::vector<std::uint8_t> bytes;
};
// Every log of FindLogs that no other process holds. An empty file holds nothing to lose (a
// log caught being made, or cut before its magic): it is removed.
std::vector<InterruptedLog> TakeInterruptedLogs(const std::string& stem, std::string_view ext);
// Keeps a log under the first free name of stem-aside-YYYYMMDD-HHMMSS.ext (the local time of
// `when`), and closes it.
bool SetLogAside(RecordLog& log, const std::string& stem, std::string_view ext, std::int64_t when);

// A time a record carries (calendar seconds), in local time as DD.MM.YY HH:MM, for the
// windows that name a log's run.
std::string RecordTimeText(std::int64_t when);

// Makes the names in the folder of `path` durable: a new file, a rename, a removal.
void SyncFolderOf(const std::string& path);

// The file operations the writes of a log go through, so that a test can make them fail or
// stop halfway.
struct LogFileOps {
  ssize_t (*write)(int fd, const void* data, std::size_t size);
  int (*datasync)(int fd);  // of a log, and of a folder after a change of its names
};
const LogFileOps& RealLogFileOps();
// Replaces the operations (nullptr restores the real ones).
void SetLogFileOps(const LogFileOps* ops);

}  // namespace core
