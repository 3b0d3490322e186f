#include "vt3/flow/results_database.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <limits>
#include <optional>

#include "core/files/file_lock.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "platform/machine/platform.h"
#include "vt3/windows/io_error.h"
#include "vt3/windows/pointer.h"
#include "vt3/windows/popup_window.h"

namespace vt3 {

namespace {

constexpr std::uint8_t kVersion = 3;
constexpr std::uint8_t kTerminator = 0x0D;
constexpr std::uint8_t kEndOfFile = 0x1A;
constexpr std::uint8_t kCodePage866 = 0x26;
constexpr int kLanguageDriverByte = 29;

std::uint32_t Get32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
int Get16(const std::uint8_t* p) {
  return p[0] | p[1] << 8;
}
void Put32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
void Put16(std::uint8_t* p, int v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}

std::uint32_t RecordCount(const ResultTable& t) {
  return Get32(&t.header[4]);
}
int HeaderLength(const ResultTable& t) {
  return Get16(&t.header[8]);
}
int RecordLength(const ResultTable& t) {
  return Get16(&t.header[10]);
}

bool AskWaitOnScreen() {
  PointerHide();
  OpenWindow(12, 19, 67, 21, " Ожидание "_cp, 0x4F, 0x47, true);
  pc::con::SetAttr(0x4E);
  pc::con::ClrScr();
  PutCellText(1, 1, "Файл Vt3.dbf занят на другой станции! Ещё раз (+/-) ?"_cp, 0x4E);
  int code = 0;
  do {
    code = ReadUpperCode();
  } while (code != '+' && code != '-' && code != '\r' && code != 0x1B);
  CloseWindow();
  PointerShow();
  return code == '+' || code == '\r';
}

bool (*g_waitOn)() = AskWaitOnScreen;

// Whether the name still belongs to the open file.
bool NamesOpenFile(int fd, const std::string& path) {
  struct stat open {};
  struct stat named {};
  return ::fstat(fd, &open) == 0 && ::stat(path.c_str(), &named) == 0 &&
         open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// A file whose header this run wrote is emptied again by a failure: the next run, here or at
// another station, creates it anew.
[[noreturn]] void FailWith(const ResultTable& t, int err, IoOperation op) {
  if (t.created && ::ftruncate(t.fd, 0) == 0) ::fdatasync(t.fd);
  // The lock goes with the file, before the program ends.
  if (t.fd >= 0) ::close(t.fd);
  FailIo(err, op, t.fileName);
}

[[noreturn]] void Fail(const ResultTable& t, IoOperation op) {
  FailWith(t, errno, op);
}

// A file whose layout does not hold the record being written.
[[noreturn]] void Damaged(const ResultTable& t) {
  FailWith(t, 0, IoOperation::kRead);
}

std::size_t ReadUpTo(int fd, void* data, std::size_t size, long position) {
  auto* at = static_cast<std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t got = ::pread(fd, at + done, size - done, position + static_cast<long>(done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

// A read that comes short: a failing disk, or a file that ends too early.
void Read(const ResultTable& t, void* data, std::size_t size, long position) {
  errno = 0;
  if (ReadUpTo(t.fd, data, size, position) == size) return;
  if (errno != 0) Fail(t, IoOperation::kRead);
  Damaged(t);
}

bool WriteAt(int fd, const void* data, std::size_t size, long position) {
  const auto* from = static_cast<const std::uint8_t*>(data);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::pwrite(fd, from + done, size - done, position + static_cast<long>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

void Write(const ResultTable& t, const void* data, std::size_t size, long position) {
  if (!WriteAt(t.fd, data, size, position)) Fail(t, IoOperation::kWrite);
}

// Takes the lock on the file for the append, on the file that has the name now; false, with
// `busy` set, when another station holds it and the user chose not to wait. The lock goes with
// the file's close.
bool HoldTable(ResultTable& t) {
  std::function<bool()> ask;
  if (g_waitOn != nullptr) ask = g_waitOn;
  for (;;) {
    switch (core::LockFile(t.fd, core::LockKind::kExclusive, ask)) {
      case core::LockResult::kGranted:
        break;
      case core::LockResult::kBusy:
        t.busy = true;
        return false;
      case core::LockResult::kFailed:
        Fail(t, IoOperation::kOpen);
    }
    if (NamesOpenFile(t.fd, t.fileName)) return true;
    ::close(t.fd);
    t.fd = ::open(t.fileName.c_str(), O_RDWR | O_CLOEXEC);
    if (t.fd < 0) Fail(t, IoOperation::kOpen);
  }
}

// Opens the file, making an empty one where there is none, and holds it; false when it
// cannot be opened (createError set) or the user chose not to wait (busy set).
bool OpenHeld(ResultTable& t) {
  t.fd = ::open(t.fileName.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  if (t.fd < 0) {
    t.createError = errno;
    return false;
  }
  return HoldTable(t);
}

// The offset of a record within the file.
long RecordPosition(const ResultTable& t, long record) {
  return HeaderLength(t) + (record - 1) * static_cast<long>(RecordLength(t));
}

long FileSize(const ResultTable& t) {
  struct stat st {};
  if (::fstat(t.fd, &st) != 0) Fail(t, IoOperation::kRead);
  return static_cast<long>(st.st_size);
}

void WriteFieldText(ResultTable& t, long record, int field, std::string text) {
  if (t.fd < 0) FailIo(t.createError, IoOperation::kCreate, t.fileName);
  if (field < 1 || field > t.fieldCount || record < 1) Damaged(t);
  const auto& d = t.fields[static_cast<std::size_t>(field - 1)];
  const long offset = static_cast<long>(Get32(&d[12]));
  const int length = d[16];
  const int dataLength = RecordLength(t) - 1;
  if (dataLength < 0 || offset + length > dataLength) Damaged(t);

  bool isNew = false;
  if (static_cast<std::uint32_t>(record) >= RecordCount(t)) {
    Put32(&t.header[4], static_cast<std::uint32_t>(record));
    isNew = true;
  }
  std::string buffer(static_cast<std::size_t>(dataLength), ' ');
  if (isNew && t.recordNumber == record && t.recordData.size() == buffer.size()) {
    buffer = t.recordData;
  }
  text.resize(static_cast<std::size_t>(length), ' ');
  if (isNew) {
    std::copy(text.begin(), text.end(), buffer.begin() + offset);
    t.recordData = buffer;
    t.recordNumber = record;
    return;
  }
  const long position = RecordPosition(t, record);
  Write(t, " ", 1, position);
  Read(t, buffer.data(), buffer.size(), position + 1);
  std::copy(text.begin(), text.end(), buffer.begin() + offset);
  Write(t, buffer.data(), buffer.size(), position + 1);
}

// Puts the file back as it was before an append that failed: its length, the bytes the new
// record covered (the end marker) and the header.
void CutBack(const ResultTable& t, long length, long position, const std::string& tail,
             const std::array<std::uint8_t, 32>& head) {
  if (::ftruncate(t.fd, length) != 0) return;
  WriteAt(t.fd, tail.data(), tail.size(), position);
  WriteAt(t.fd, head.data(), head.size(), 0);
  ::fdatasync(t.fd);
}

// Appends the new record after the last whole record the file holds and sets the count to the
// records it then holds: nothing stored is written over.
void AppendRecord(ResultTable& t) {
  const long size = FileSize(t);
  const long length = RecordLength(t);
  const long held = size > HeaderLength(t) ? (size - HeaderLength(t)) / length : 0;
  const long position = HeaderLength(t) + held * length;
  std::string tail(static_cast<std::size_t>(size - position), '\0');
  std::array<std::uint8_t, 32> oldHead{};
  Read(t, tail.data(), tail.size(), position);
  Read(t, oldHead.data(), oldHead.size(), 0);

  std::string bytes = " " + t.recordData;
  bytes += static_cast<char>(kEndOfFile);
  Put32(&t.header[4], static_cast<std::uint32_t>(held + 1));
  if (!WriteAt(t.fd, bytes.data(), bytes.size(), position) ||
      !WriteAt(t.fd, t.header.data(), t.header.size(), 0) || ::fdatasync(t.fd) != 0) {
    const int err = errno;
    CutBack(t, size, position, tail, oldHead);
    FailWith(t, err, IoOperation::kWrite);
  }
}

}  // namespace

void SetResultsWaitQuestion(bool (*waitOn)()) {
  g_waitOn = waitOn;
}

void DefineField(ResultTable& table, int number, std::string_view name, char type, int length,
                 int decimals) {
  auto& d = table.fields[static_cast<std::size_t>(number - 1)];
  d.fill(0);
  std::copy_n(name.begin(), std::min<std::size_t>(name.size(), 11), d.begin());
  d[11] = static_cast<std::uint8_t>(type);
  d[16] = static_cast<std::uint8_t>(length);
  d[17] = static_cast<std::uint8_t>(decimals);
  table.fieldCount = std::max(table.fieldCount, number);
}

int CreateTable(ResultTable& table, const std::string& fileName) {
  table.fileName = fileName;
  table.header[0] = kVersion;
  Put32(&table.header[4], 1);
  if (table.fd < 0 && !OpenHeld(table)) {
    return -1;
  }
  table.created = true;
  Write(table, table.header.data(), table.header.size(), 0);
  std::uint32_t offset = 0;
  long position = static_cast<long>(table.header.size());
  for (int i = 0; i < table.fieldCount; ++i) {
    auto& d = table.fields[static_cast<std::size_t>(i)];
    Put32(&d[12], offset);
    offset += d[16];
    Write(table, d.data(), d.size(), position);
    position += static_cast<long>(d.size());
  }
  Write(table, &kTerminator, 1, position);
  Put16(&table.header[10], static_cast<int>(offset) + 1);
  Put16(&table.header[8], 32 + 32 * table.fieldCount + 1);
  std::fill(table.header.begin() + 12, table.header.end(), 0);
  return 0;
}

long OpenTable(ResultTable& table, const std::string& fileName) {
  table.fileName = fileName;
  if (!OpenHeld(table)) {
    return table.busy ? 0 : -1;
  }
  // An empty file is one just made, by this station or another whose lock came later: it is
  // created here.
  if (FileSize(table) == 0) {
    return -1;
  }
  Read(table, table.header.data(), table.header.size(), 0);
  // A damaged header cannot make the reading run on: it stops at 64 fields or the file's end.
  table.fieldCount = 0;
  long position = static_cast<long>(table.header.size());
  while (table.fieldCount < kMaxFields && position < HeaderLength(table) - 1) {
    auto& d = table.fields[static_cast<std::size_t>(table.fieldCount)];
    if (ReadUpTo(table.fd, d.data(), d.size(), position) != d.size()) break;
    position += static_cast<long>(d.size());
    ++table.fieldCount;
  }
  return static_cast<long>(RecordCount(table)) + 1;
}

void WriteField(ResultTable& table, long record, int field, std::string_view text) {
  WriteFieldText(table, record, field, std::string(text));
}

void WriteField(ResultTable& table, long record, int field, int value) {
  std::string text = std::to_string(value);
  const int length = field >= 1 && field <= table.fieldCount
                         ? table.fields[static_cast<std::size_t>(field - 1)][16]
                         : 0;
  if (static_cast<int>(text.size()) < length) {
    text.insert(0, static_cast<std::size_t>(length) - text.size(), ' ');
  }
  WriteFieldText(table, record, field, text);
}

void CloseTable(ResultTable& table) {
  if (table.fd < 0) FailIo(table.createError, IoOperation::kCreate, table.fileName);
  pc::DateTime today = pc::Now();
  table.header[1] = static_cast<std::uint8_t>(today.year - 1900);
  table.header[2] = static_cast<std::uint8_t>(today.month);
  table.header[3] = static_cast<std::uint8_t>(today.day);
  table.header[kLanguageDriverByte] = kCodePage866;
  if (table.recordNumber > 0) {
    AppendRecord(table);
  } else {
    Write(table, table.header.data(), table.header.size(), 0);
    Write(table, &kEndOfFile, 1, RecordPosition(table, static_cast<long>(RecordCount(table)) + 1));
  }
  const int fd = table.fd;
  table.fd = -1;
  if (::close(fd) != 0) Fail(table, IoOperation::kWrite);
}

namespace {

// Whether the table read from an existing file has the layout that this program writes, so
// that a record appended to it lands where readers look for it.
bool HasResultLayout(const ResultTable& t) {
  std::string head(t.header.begin(), t.header.end());
  for (int i = 0; i < t.fieldCount; ++i) {
    const auto& d = t.fields[static_cast<std::size_t>(i)];
    head.append(d.begin(), d.end());
  }
  if (!IsResultTableHead(head)) return false;
  return FileSize(t) >= RecordPosition(t, static_cast<long>(RecordCount(t)) + 1);
}

// The text of a C field without its padding blanks.
std::string FieldText(std::string_view field) {
  std::size_t end = field.find_last_not_of(' ');
  return std::string(field.substr(0, end == std::string_view::npos ? 0 : end + 1));
}

// The number of an N field: digits right-aligned in blanks, as WriteField puts them.
std::optional<int> FieldNumber(std::string_view field) {
  std::size_t start = field.find_first_not_of(' ');
  if (start == std::string_view::npos) return std::nullopt;
  int value = 0;
  for (char c : field.substr(start)) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

}  // namespace

bool IsResultTableHead(std::string_view head) {
  constexpr std::size_t kDescriptor = 32;
  if (head.size() != kDescriptor * (kResultFieldCount + 1)) return false;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(head.data());
  std::uint32_t offset = 0;
  for (int i = 0; i < kResultFieldCount; ++i) {
    const std::uint8_t* d = bytes + kDescriptor * static_cast<std::size_t>(i + 1);
    const ResultField& f = kResultFields[i];
    std::uint8_t name[11] = {};
    std::copy(f.name.begin(), f.name.end(), name);
    if (!std::equal(name, name + 11, d) || d[11] != static_cast<std::uint8_t>(f.type) ||
        d[16] != f.length || Get32(&d[12]) != offset) {
      return false;
    }
    offset += d[16];
  }
  return Get16(&bytes[8]) == 32 + 32 * kResultFieldCount + 1 &&
         Get16(&bytes[10]) == static_cast<int>(offset) + 1;
}

int DecodeResultRecord(std::string_view record, TestRun& run) {
  if (record.size() != kResultRecordLength) return 1;
  std::array<std::string_view, kResultFieldCount> field;
  std::size_t at = 1;
  for (int i = 0; i < kResultFieldCount; ++i) {
    const auto length = static_cast<std::size_t>(kResultFields[i].length);
    field[static_cast<std::size_t>(i)] = record.substr(at, length);
    at += length;
  }
  RespondentData& r = run.respondent;
  r.surname = FieldText(field[0]);
  r.firstName = FieldText(field[1]);
  r.patronymic = FieldText(field[2]);
  r.workplace = FieldText(field[3]);
  const auto sex = static_cast<std::uint8_t>(field[4][0]);
  if (sex != kMale && sex != kFemale) return 5;
  r.respondentSex = sex;
  std::optional<int> year = FieldNumber(field[5]);
  if (!year || *year < 1900 || *year > 1900 + std::numeric_limits<std::int16_t>::max()) return 6;
  r.birthYear = static_cast<std::int16_t>(*year - 1900);
  // The scores are counts of keyed answers: 24 questions count on E and on N, 9 on L.
  constexpr int kMost[] = {24, 24, 9};
  std::int16_t* scores[] = {&run.scores.extraversion, &run.scores.neuroticism, &run.scores.lie};
  for (int k = 0; k < 3; ++k) {
    std::optional<int> score = FieldNumber(field[6 + static_cast<std::size_t>(k)]);
    if (!score || *score > kMost[k]) return 7 + k;
    *scores[k] = static_cast<std::int16_t>(*score);
  }
  return 0;
}

namespace {

// The table's file opened for reading, and its whole records; -1 when it cannot be read as
// this program's table.
int OpenForLookup(const std::string& dataDir, std::uint32_t& held) {
  const std::string name = dataDir + "Vt3.dbf";
  const int fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  std::string head(32 * (kResultFieldCount + 1), '\0');
  struct stat st {};
  if (ReadUpTo(fd, head.data(), head.size(), 0) != head.size() || !IsResultTableHead(head) ||
      ::fstat(fd, &st) != 0) {
    ::close(fd);
    return -1;
  }
  const long headerLength = 32 + 32 * kResultFieldCount + 1;
  held = st.st_size > headerLength
             ? static_cast<std::uint32_t>((st.st_size - headerLength) / kResultRecordLength)
             : 0;
  return fd;
}

bool SameResult(const TestRun& a, const TestRun& b) {
  const RespondentData& x = a.respondent;
  const RespondentData& y = b.respondent;
  return x.surname == y.surname && x.firstName == y.firstName && x.patronymic == y.patronymic &&
         x.workplace == y.workplace && x.respondentSex == y.respondentSex &&
         x.birthYear == y.birthYear && a.scores.extraversion == b.scores.extraversion &&
         a.scores.neuroticism == b.scores.neuroticism && a.scores.lie == b.scores.lie;
}

}  // namespace

std::uint32_t ResultsHeld(const std::string& dataDir) {
  std::uint32_t held = 0;
  const int fd = OpenForLookup(dataDir, held);
  if (fd >= 0) ::close(fd);
  return held;
}

bool ResultStored(const std::string& dataDir, std::uint32_t first, const TestRun& run) {
  std::uint32_t held = 0;
  const int fd = OpenForLookup(dataDir, held);
  if (fd < 0) return false;
  const long headerLength = 32 + 32 * kResultFieldCount + 1;
  std::string record(kResultRecordLength, '\0');
  bool found = false;
  for (std::uint32_t n = first; n < held && !found; ++n) {
    TestRun stored;
    found = ReadUpTo(fd, record.data(), record.size(),
                     headerLength + static_cast<long>(n) * kResultRecordLength) == record.size() &&
            DecodeResultRecord(record, stored) == 0 && SameResult(stored, run);
  }
  ::close(fd);
  return found;
}

bool AppendResult(const std::string& dataDir, const TestRun& run) {
  ResultTable table;
  const std::string name = dataDir + "Vt3.dbf";
  long record = OpenTable(table, name);
  if (table.busy) {
    ::close(table.fd);
    return false;
  }
  if (record == -1) {
    for (int i = 0; i < kResultFieldCount; ++i) {
      const ResultField& f = kResultFields[i];
      DefineField(table, i + 1, f.name, f.type, f.length, 0);
    }
    CreateTable(table, name);
    record = 1;
  } else if (!HasResultLayout(table)) {
    Damaged(table);
  }
  const RespondentData& r = run.respondent;
  WriteField(table, record, 1, r.surname);
  WriteField(table, record, 2, r.firstName);
  WriteField(table, record, 3, r.patronymic);
  WriteField(table, record, 4, r.workplace);
  WriteField(table, record, 5,
             std::string_view(reinterpret_cast<const char*>(&r.respondentSex), 1));
  WriteField(table, record, 6, r.birthYear + 1900);
  WriteField(table, record, 7, run.scores.extraversion);
  WriteField(table, record, 8, run.scores.neuroticism);
  WriteField(table, record, 9, run.scores.lie);
  CloseTable(table);
  return true;
}

}  // namespace vt3
