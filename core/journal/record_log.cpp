/*
 * Keeps a log file from its creation to its removal. CreateLog and OpenLog lock the file and put
 * its descriptor into a RecordLog, which the other calls work on until it is closed. AppendLog
 * frames a payload, writes it and syncs it; ReadLog with ParseLog or TakeRecords goes the other
 * way and stops at the first bad record. A log taken up again has to be cut to its wholeBytes
 * before anything is appended, because records behind a damaged tail are not read. Record writes
 * and syncs go through g_ops, which the whole process shares.
 */
#include "core/journal/record_log.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>

#include "core/files/file_lock.h"
#include "core/files/file_modes.h"
#include "platform/base/clock.h"

namespace core {

namespace {

constexpr int kMaxNames = 1000;  // stem.ext and stem-2.ext up to stem-999.ext

ssize_t RealWrite(int fd, const void* data, std::size_t size) {
  return ::write(fd, data, size);
}

constexpr LogFileOps kRealOps = {.write = RealWrite, .datasync = ::fdatasync};
const LogFileOps* g_ops = &kRealOps;

// Each byte is widened before its shift, so a high top byte cannot run into a sign bit. The bytes
// 78 56 34 12 (hex) give 0x12345678.
std::uint32_t Get32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
         std::uint32_t{p[3]} << 24;
}

// The first name carries no number: "zor" and "jnl" give zor.jnl for 1 and zor-3.jnl for 3.
std::string NameOf(const std::string& stem, std::string_view ext, int n) {
  std::string name = stem;
  if (n > 1) {
    name += '-';
    name += std::to_string(n);
  }
  name += '.';
  name += ext;
  return name;
}

// The folder part of a path with its slash ("" for the current folder) and the rest.
std::pair<std::string, std::string> SplitPath(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return {"", path};
  }
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

// Whether `name` is stem.ext or stem-N.ext with N of digits.
bool IsLogName(std::string_view name, std::string_view stem, std::string_view ext) {
  // The length is checked first so that the subtraction below cannot wrap and the stem and the
  // extension cannot share characters.
  if (!name.starts_with(stem) || name.size() < stem.size() + ext.size() + 1) {
    return false;
  }
  std::string_view tail = name.substr(stem.size(), name.size() - stem.size() - ext.size() - 1);
  if (name.substr(name.size() - ext.size() - 1) != std::string(".") + std::string(ext)) {
    return false;
  }
  if (tail.empty()) {
    return true;
  }
  // For the stem "zor", zor-12.jnl leaves the tail "-12" and passes; a log set aside leaves a tail
  // starting "-aside" and is refused, so it is not found as interrupted again.
  return tail.size() >= 2 && tail[0] == '-' &&
         std::all_of(tail.begin() + 1, tail.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool WriteAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    ssize_t n = g_ops->write(fd, data, size);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    // A write of nothing counts as a failure; trying again could loop forever.
    if (n <= 0) {
      return false;
    }
    // A write may take only part of the data; the next round goes on with the rest.
    data += n;
    size -= static_cast<std::size_t>(n);
  }
  return true;
}

}  // namespace

std::vector<std::uint8_t> FrameLogRecord(std::uint8_t type, std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> frame;
  frame.reserve(payload.size() + kLogFrameSize);
  frame.push_back(type);
  // Only two bytes of the length are kept, so the payload must respect kMaxLogPayload, which
  // AppendLog checks. A length of 300 is written as 2C 01 (hex).
  frame.push_back(static_cast<std::uint8_t>(payload.size()));
  frame.push_back(static_cast<std::uint8_t>(payload.size() >> 8));
  frame.insert(frame.end(), payload.begin(), payload.end());
  // The checksum covers the type and the length too, so damage to either is noticed.
  const std::uint32_t crc = Crc32(frame);
  for (int i = 0; i < 4; ++i) {
    frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
  }
  return frame;
}

LogContents ParseLog(std::span<const std::uint8_t> bytes, std::string_view magic) {
  LogContents out;
  if (bytes.size() < kLogMagicSize || magic.size() != kLogMagicSize ||
      !std::equal(magic.begin(), magic.end(), bytes.begin())) {
    return out;
  }
  out.layoutKnown = true;
  std::size_t at = kLogMagicSize;
  while (bytes.size() - at >= kLogFrameSize) {
    const std::size_t length = bytes[at + 1] | std::size_t{bytes[at + 2]} << 8;
    // The length is not yet proven by the checksum, so it is held against the limit and the bytes
    // left before it is used to find the CRC.
    if (length > kMaxLogPayload || bytes.size() - at - kLogFrameSize < length) {
      break;
    }
    // With a payload of 5 bytes the body is 8, the CRC stands at at + 8 and the next record begins
    // at at + 12.
    const std::size_t body = 3 + length;
    if (Crc32(bytes.subspan(at, body)) != Get32(&bytes[at + body])) {
      break;
    }
    const auto payload = bytes.subspan(at + 3, length);
    out.records.push_back({bytes[at], {payload.begin(), payload.end()}});
    at += body + 4;
  }
  out.wholeBytes = at;
  out.tailDropped = at != bytes.size();
  return out;
}

TakenRecords TakeRecords(std::span<const std::uint8_t> bytes, std::string_view magic,
                         const std::function<bool(const LogRecord&, std::size_t)>& take) {
  const LogContents contents = ParseLog(bytes, magic);
  TakenRecords out;
  out.layoutKnown = contents.layoutKnown;
  out.wholeBytes = contents.wholeBytes;
  if (!contents.layoutKnown) {
    return out;
  }
  std::size_t end = kLogMagicSize;
  for (const LogRecord& rec : contents.records) {
    // The count taken so far is also the index of this record. A refusal ends the reading even if
    // the records behind it are whole.
    if (!take(rec, out.taken)) {
      break;
    }
    ++out.taken;
    // With payloads of 10 and 20 bytes and the second refused, the end is 8 + 17 = 25 and the rest
    // counts as dropped.
    end += rec.payload.size() + kLogFrameSize;
  }
  out.wholeBytes = end;
  out.dropped = end != bytes.size();
  return out;
}

void PayloadWriter::U8(std::uint8_t v) {
  bytes.push_back(v);
}

// Low byte first; the wider writers build on this one, so the byte order is settled here.
void PayloadWriter::U16(std::uint16_t v) {
  U8(static_cast<std::uint8_t>(v));
  U8(static_cast<std::uint8_t>(v >> 8));
}

void PayloadWriter::U32(std::uint32_t v) {
  U16(static_cast<std::uint16_t>(v));
  U16(static_cast<std::uint16_t>(v >> 16));
}

void PayloadWriter::U64(std::uint64_t v) {
  U32(static_cast<std::uint32_t>(v));
  U32(static_cast<std::uint32_t>(v >> 32));
}

void PayloadWriter::Text(std::string_view text) {
  // The text is cut before its length is written, so that the length byte always matches what
  // follows.
  text = text.substr(0, 255);
  U8(static_cast<std::uint8_t>(text.size()));
  bytes.insert(bytes.end(), text.begin(), text.end());
}

void PayloadWriter::Blob(std::string_view data) {
  data = data.substr(0, 65535);
  U16(static_cast<std::uint16_t>(data.size()));
  bytes.insert(bytes.end(), data.begin(), data.end());
}

// A failure is lasting: every later read gives zero or an empty text, so a caller can read all
// fields and check once at the end. `at` must not pass the size, or the subtraction would wrap.
bool PayloadReader::Take(std::size_t n) {
  if (!ok || bytes.size() - at < n) {
    ok = false;
    return false;
  }
  return true;
}

std::uint8_t PayloadReader::U8() {
  return Take(1) ? bytes[at++] : 0;
}

std::uint16_t PayloadReader::U16() {
  // The low part is read in a statement of its own, because the operands of | may be evaluated in
  // either order.
  const std::uint16_t low = U8();
  return static_cast<std::uint16_t>(low | U8() << 8);
}

std::uint32_t PayloadReader::U32() {
  const std::uint32_t low = U16();
  return low | std::uint32_t{U16()} << 16;
}

std::uint64_t PayloadReader::U64() {
  const std::uint64_t low = U32();
  return low | std::uint64_t{U32()} << 32;
}

std::string PayloadReader::Text() {
  const std::size_t n = U8();
  // If the length byte itself was missing, n is 0 and Take still refuses, since `ok` is already
  // false.
  if (!Take(n)) {
    return {};
  }
  std::string text(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
  at += n;
  return text;
}

std::string PayloadReader::Blob() {
  const std::size_t n = U16();
  if (!Take(n)) {
    return {};
  }
  std::string data(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                   bytes.begin() + static_cast<std::ptrdiff_t>(at + n));
  at += n;
  return data;
}

bool CreateLog(const std::string& stem, std::string_view ext, std::string_view magic,
               RecordLog& log) {
  for (int n = 1; n <= kMaxNames; ++n) {
    const std::string path = NameOf(stem, ext, n);
    // O_EXCL makes the creation fail on an existing name, a symbolic link included, so two
    // processes never share a new log.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC,
                  NewFileMode(path, FileContent::kPersonal));
    if (fd < 0) {
      // Only a taken name is worth trying the next number for; other errors end the search.
      if (errno == EEXIST) {
        continue;
      }
      return false;
    }
    // Another process looking for logs may have caught the file before the lock, and may
    // have removed it as empty: then this name is given up.
    struct stat st {};
    if (TryLockFile(fd, LockKind::kExclusive) != LockResult::kGranted || fstat(fd, &st) != 0 ||
        st.st_nlink == 0) {
      close(fd);
      continue;
    }
    // The log is filled in before the first write so that RemoveLog can undo a failed start.
    log.fd = fd;
    log.path = path;
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(magic.data());
    if (!WriteAll(fd, bytes, magic.size()) || g_ops->datasync(fd) != 0) {
      RemoveLog(log);
      return false;
    }
    // Syncing the file does not cover its entry in the folder, which a crash could still lose.
    SyncFolderOf(path);
    return true;
  }
  return false;
}

LogOpen OpenLog(const std::string& path, RecordLog& log) {
  int fd = open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);  // a planted link stays unread
  if (fd < 0) {
    return LogOpen::kFailed;
  }
  switch (TryLockFile(fd, LockKind::kExclusive)) {
    case LockResult::kGranted:
      break;
    case LockResult::kBusy:
      close(fd);
      return LogOpen::kBusy;
    case LockResult::kFailed:
      close(fd);
      return LogOpen::kFailed;
  }
  // The caller's log is changed only once the lock is held; the other ways out close the
  // descriptor.
  log.fd = fd;
  log.path = path;
  return LogOpen::kOpened;
}

bool ReadLog(const RecordLog& log, std::vector<std::uint8_t>& bytes) {
  bytes.clear();
  std::uint8_t block[4096];
  for (off_t at = 0;;) {
    // Reading by position leaves the descriptor's own offset alone.
    ssize_t n = pread(log.fd, block, sizeof block, at);
    if (n < 0 && errno == EINTR) {
      continue;
    }
    if (n < 0) {
      return false;
    }
    if (n == 0) {
      return true;
    }
    bytes.insert(bytes.end(), block, block + n);
    at += n;
  }
}

bool CutLog(RecordLog& log, std::size_t wholeBytes) {
  // A log of unknown layout reports 0 whole bytes, and cutting to that would empty the file, so
  // layoutKnown has to be looked at first.
  return ftruncate(log.fd, static_cast<off_t>(wholeBytes)) == 0 && g_ops->datasync(log.fd) == 0;
}

bool AppendLog(RecordLog& log, std::uint8_t type, std::span<const std::uint8_t> payload) {
  // A longer payload is refused before anything is written, because ParseLog would stop at it.
  if (log.fd < 0 || payload.size() > kMaxLogPayload) {
    return false;
  }
  // The old end is the point to go back to: if a file of 100 bytes has grown to 110 when the write
  // fails, it is cut to 100 again.
  const off_t end = lseek(log.fd, 0, SEEK_END);
  if (end < 0) {
    return false;
  }
  const std::vector<std::uint8_t> frame = FrameLogRecord(type, payload);
  if (!WriteAll(log.fd, frame.data(), frame.size())) {
    // A torn record would hide every record written after it.
    if (ftruncate(log.fd, end) == 0) {
      lseek(log.fd, end, SEEK_SET);
    }
    return false;
  }
  // fdatasync also flushes the new file size, since the data could not be read back without it.
  return g_ops->datasync(log.fd) == 0;
}

bool RenameLog(RecordLog& log, const std::string& stem, std::string_view ext) {
  for (int n = 1; n <= kMaxNames; ++n) {
    const std::string path = NameOf(stem, ext, n);
    // A hard link never replaces a file; where the file system has none, the name is looked
    // at first.
    if (link(log.path.c_str(), path.c_str()) == 0) {
      // The log has two names until the old one goes. If it cannot go, the new one is taken back,
      // so that log.path stays right.
      if (unlink(log.path.c_str()) != 0) {
        unlink(path.c_str());
        return false;
      }
    } else if (errno == EEXIST) {
      continue;
    } else {
      struct stat st {};
      // lstat does not follow links, so a link that points nowhere also counts as a taken name.
      if (lstat(path.c_str(), &st) == 0) {
        continue;
      }
      if (rename(log.path.c_str(), path.c_str()) != 0) {
        return false;
      }
    }
    // The descriptor and its lock belong to the file, not to its name, so the log stays locked
    // through the renaming.
    log.path = path;
    SyncFolderOf(path);
    return true;
  }
  return false;
}

bool RemoveLog(RecordLog& log) {
  // The name is removed while the lock is still held; closing first would let another process take
  // the log in between.
  const bool removed = unlink(log.path.c_str()) == 0;
  if (removed) {
    SyncFolderOf(log.path);
  }
  CloseLog(log);
  return removed;
}

void CloseLog(RecordLog& log) {
  if (log.fd >= 0) {
    close(log.fd);
  }
  // With -1 a second close does nothing and AppendLog refuses the log.
  log.fd = -1;
}

std::vector<std::string> FindLogs(const std::string& stem, std::string_view ext) {
  const auto [folder, name] = SplitPath(stem);
  std::vector<std::string> found;
  DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) {
    return found;
  }
  while (const dirent* entry = readdir(dir)) {
    if (IsLogName(entry->d_name, name, ext)) {
      found.push_back(folder + entry->d_name);
    }
  }
  closedir(dir);
  // readdir promises no order. The names are compared as text, so zor-10.jnl comes before
  // zor-2.jnl.
  std::sort(found.begin(), found.end());
  return found;
}

std::vector<InterruptedLog> TakeInterruptedLogs(const std::string& stem, std::string_view ext) {
  std::vector<InterruptedLog> left;
  for (const std::string& path : FindLogs(stem, ext)) {
    InterruptedLog l;
    if (OpenLog(path, l.log) != LogOpen::kOpened) {
      continue;
    }
    l.read = ReadLog(l.log, l.bytes);
    // A failed read can leave no bytes either, so only a completed read proves the file empty.
    if (l.read && l.bytes.empty()) {
      RemoveLog(l.log);
      continue;
    }
    // RecordLog does not close itself, so each log handed back stays open and locked until the
    // caller closes it.
    left.push_back(std::move(l));
  }
  return left;
}

bool SetLogAside(RecordLog& log, const std::string& stem, std::string_view ext, std::int64_t when) {
  const pc::DateTime t = pc::LocalDateTime(when);
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-aside-%04d%02d%02d-%02d%02d%02d", t.year % 10000,
                t.month % 100, t.day % 100, t.hour % 100, t.minute % 100, t.second % 100);
  // A second log set aside within the same second gets the next free number. If the renaming
  // fails, the log is closed all the same.
  const bool kept = RenameLog(log, stem + stamp, ext);
  CloseLog(log);
  return kept;
}

std::string RecordTimeText(std::int64_t when) {
  const pc::DateTime t = pc::LocalDateTime(when);
  char text[32];
  std::snprintf(text, sizeof text, "%02d.%02d.%02d %02d:%02d", t.day % 100, t.month % 100,
                t.year % 100, t.hour % 100, t.minute % 100);
  return text;
}

void SyncFolderOf(const std::string& path) {
  const std::string folder = SplitPath(path).first;
  // Names are synced through a descriptor of the folder itself, so the folder is opened here just
  // for that.
  int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    return;
  }
  g_ops->datasync(fd);
  close(fd);
}

const LogFileOps& RealLogFileOps() {
  return kRealOps;
}

void SetLogFileOps(const LogFileOps* ops) {
  // Only the pointer is kept, so the table passed in must live for as long as it is in use.
  g_ops = ops == nullptr ? &kRealOps : ops;
}

}  // namespace core
