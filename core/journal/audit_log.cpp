/*
 * Appends events to a folder's log as tab-separated lines chained by SHA-256, and walks that chain
 * again to find breaks. A write opens the log, takes the exclusive lock, and only then reads the
 * last line, whose hash becomes the link of the first new one; closing the descriptor gives the
 * lock back. Writer and checker must agree on what is hashed: the line with its own link, without
 * its line break. Failures of screen programs gather in one static record, which is told later and
 * not cleared.
 */
#include "core/journal/audit_log.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "core/files/file_lock.h"
#include "core/files/file_modes.h"
#include "core/journal/sha256.h"
#include "core/records/companions.h"
#include "platform/base/locale_charset.h"

namespace core {

namespace {

// Indexed by the value of AuditEvent, so the order here must follow the enum.
constexpr std::array<std::string_view, 9> kEventNames = {
    "blank-added",    "blank-corrected", "blank-deleted", "blank-analysed",  "blank-printed",
    "blank-exported", "person-erased",   "sitting-begun", "sitting-finished"};

// As long as a SHA-256 in hexadecimal, so the first line, which has none before it, has the same
// fields as the rest.
const std::string kFirstLink(64, '0');

std::string LogPath(const std::string& folder) {
  if (folder.empty()) return kAuditLogName;
  return folder + (folder.back() == '/' ? "" : "/") + kAuditLogName;
}

// A field is one word of the line: no tab or line break may end it early.
std::string Field(std::string_view text) {
  std::string field(text);
  for (char& c : field) {
    // Bytes from 0x80 up pass, so UTF-8 letters stay whole; without the cast a signed char would
    // make them negative and blank them.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  }
  return field.empty() ? "-" : field;
}

std::string LocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char text[40] = {};
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S%z", &tm);
  std::string iso = text;
  // strftime writes the zone as +0300; the colon before the last two digits makes it +03:00.
  if (iso.size() >= 5) iso.insert(iso.size() - 2, ":");
  return iso;
}

std::string UserName() {
  const uid_t uid = ::getuid();
  std::array<char, 4096> buffer{};
  passwd entry{};
  passwd* found = nullptr;
  if (::getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr) {
    return found->pw_name;
  }
  return std::to_string(uid);
}

// The last line of the first `size` bytes, without its line break; a line cut off by a crash
// counts as the last.
bool LastLine(int fd, off_t size, std::string& line) {
  std::string tail;
  off_t at = size;
  constexpr off_t kStep = 4096;
  // Reads backwards in steps of up to 4096 bytes; tail grows at the front until it holds the line
  // break before the last line.
  while (at > 0) {
    const off_t from = at > kStep ? at - kStep : 0;
    std::string chunk(static_cast<std::size_t>(at - from), '\0');
    if (::pread(fd, chunk.data(), chunk.size(), from) != static_cast<ssize_t>(chunk.size())) {
      return false;
    }
    tail.insert(0, chunk);
    at = from;
    const std::size_t end = tail.back() == '\n' ? tail.size() - 1 : tail.size();
    // The search starts before the closing line break: for "a\nbc\n" end is 4, the search from 3
    // finds 1, and the line is "bc".
    const std::size_t start = tail.rfind('\n', end == 0 ? 0 : end - 1);
    if (start != std::string::npos && start < end) {
      line = tail.substr(start + 1, end - start - 1);
      return true;
    }
  }
  // Reached when no earlier line break exists: the whole file is one line, or it is empty and the
  // line is "".
  line = tail.empty() || tail.back() != '\n' ? tail : tail.substr(0, tail.size() - 1);
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  std::size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// The entries as lines chained on `last`, the log's last line ("" when it has none).
std::string Lines(std::span<const AuditEntry> entries, std::string last, bool cutOff) {
  // Built once, so the entries of one call share their time, user and station.
  const std::string head =
      Field(LocalTime()) + '\t' + Field(UserName()) + '\t' + Field(StationName()) + '\t';
  // A cut-off line is ended first, so the new entry does not run on from it; its remains are still
  // hashed as the line before.
  std::string text = cutOff ? "\n" : "";
  for (const AuditEntry& e : entries) {
    std::string line = head + Field(e.program) + '\t' +
                       std::string(kEventNames[static_cast<std::size_t>(e.event)]) + '\t' +
                       Field(e.test) + '\t' + Field(e.blank) + '\t' +
                       (last.empty() ? kFirstLink : Sha256Hex(last));
    text += line + '\n';
    last = std::move(line);
  }
  return text;
}

}  // namespace

std::string AuditRecordName(std::string_view database, std::uint32_t record) {
  return std::string(database) + "#" + std::to_string(record);
}

int WriteAudit(const std::string& folder, std::span<const AuditEntry> entries) {
  const std::string path = LogPath(folder);
  const int fd = ::open(path.c_str(), O_RDWR | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC,
                        NewFileMode(path, FileContent::kPersonal));
  if (fd < 0) return errno;
  int err = 0;
  struct stat st {};
  std::string last;
  // The lock comes before the size and the last line are read; otherwise two stations could chain
  // their entries on the same line.
  if (LockFile(fd, LockKind::kExclusive, nullptr) != LockResult::kGranted ||
      ::fstat(fd, &st) != 0 || !LastLine(fd, st.st_size, last)) {
    err = errno != 0 ? errno : EIO;
  } else {
    char end = '\n';
    const bool cutOff = st.st_size > 0 && ::pread(fd, &end, 1, st.st_size - 1) == 1 && end != '\n';
    if (!WriteAll(fd, Lines(entries, last, cutOff)) || ::fdatasync(fd) != 0) {
      err = errno != 0 ? errno : EIO;
      // Never half a line: what did not go in whole is taken off again.
      if (::ftruncate(fd, st.st_size) == 0) ::fdatasync(fd);
    }
  }
  ::close(fd);
  return err;
}

namespace {

struct AuditFailures {
  int count = 0;
  int last = 0;
};

AuditFailures& Failures() {
  static AuditFailures failures;
  return failures;
}

}  // namespace

void AuditFromScreen(const std::string& folder, std::span<const AuditEntry> entries) {
  const int err = WriteAudit(folder, entries);
  if (err != 0) {
    // The entries go in as one change, so a failure counts them all.
    Failures().count += static_cast<int>(entries.size());
    Failures().last = err;
  }
}

bool TellAuditFailures(std::string_view program) {
  const AuditFailures failures = Failures();
  if (failures.count == 0) return true;
  const std::string text =
      pc::ForLocale(std::string(program) + ": в журнал аудита " + kAuditLogName +
                    " не записано событий: " + std::to_string(failures.count) + " (" +
                    std::strerror(failures.last) + ")\n");
  std::fwrite(text.data(), 1, text.size(), stderr);
  return false;
}

AuditCheck CheckAudit(const std::string& folder) {
  AuditCheck check;
  const int fd = ::open(LogPath(folder).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    check.error = errno == ENOENT ? 0 : errno;
    return check;
  }
  std::string text;
  std::array<char, 65536> chunk{};
  ssize_t n = 0;
  while ((n = ::read(fd, chunk.data(), chunk.size())) > 0) {
    text.append(chunk.data(), static_cast<std::size_t>(n));
  }
  if (n < 0) check.error = errno;
  ::close(fd);
  std::string_view previous;
  std::size_t at = 0;
  while (check.error == 0 && at < text.size()) {
    const std::size_t end = text.find('\n', at);
    const std::string_view line =
        std::string_view(text).substr(at, end == std::string::npos ? end : end - at);
    ++check.lines;
    const std::size_t tab = line.rfind('\t');
    const std::string_view link = tab == std::string::npos ? "" : line.substr(tab + 1);
    const std::string expected = check.lines == 1 ? kFirstLink : Sha256Hex(previous);
    // A last line without its line break counts as a break even when its link fits.
    if (link != expected || end == std::string::npos) check.breaks.push_back(check.lines);
    previous = line;
    at = end == std::string::npos ? text.size() : end + 1;
  }
  return check;
}

}  // namespace core
