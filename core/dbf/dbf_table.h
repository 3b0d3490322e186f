// Record-level access to the blank databases: dBase III files whose records the blank layer
// addresses by fixed byte positions. Counts and positions are 32-bit wide (offsets 64-bit),
// so a database of millions of blanks works.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "core/files/file_lock.h"

namespace zor {

inline constexpr std::uint8_t kDbfLiveFlag = 0x20;
inline constexpr std::uint8_t kDbfDeletedFlag = 0x2A;
inline constexpr std::uint8_t kDbfEndMarker = 0x1A;
inline constexpr std::size_t kDbfHeaderSize = 12;
// The language driver byte of the header: the code page of the records' text.
inline constexpr std::size_t kDbfCodePageByte = 29;

// The leading 12 bytes of the file, kept in memory while the file is open.
struct DbfHeader {
  std::uint8_t version = 0x03;
  std::uint8_t year = 0;  // year of the last update - 1900
  std::uint8_t month = 1;
  std::uint8_t day = 1;
  std::uint32_t recordCount = 0;
  std::uint16_t headerLength = 0;  // offset of the first record
  std::uint16_t recordLength = 0;  // deletion flag included
};

// Which heads a layout takes: only its own header length, or any well-formed dBase III head of
// its record length, however its descriptors name and divide the record (other installations
// and database programs make the same records under other descriptors).
enum class DbfHeads { kOwn, kWellFormed };

// The header and record lengths of the records a caller works with.
struct DbfLayout {
  std::uint16_t headerLength = 0;  // of the layout's own head
  std::uint16_t recordLength = 0;
  DbfHeads heads = DbfHeads::kOwn;
};

enum class DbfAccess { kRead, kReadWrite };

// What the last failed operation on a table failed at, for a caller that reports it.
enum class DbfStep { kCreate, kOpen, kRead, kWrite };
struct DbfFault {
  DbfStep step = DbfStep::kRead;
  int err = 0;  // errno; 0 for a file that does not hold what it must
};

// An open database file with its header. The caller that opened it closes it.
struct DbfTable {
  int fd = -1;
  DbfHeader header;
  std::string path;  // the name it was opened by
  DbfLayout layout;
  DbfAccess access = DbfAccess::kRead;
  std::int64_t size = 0;  // the file's length when its header was read
  // Asked when another station has held the file for core::kLockPatienceMs whether to wait on;
  // without it the wait goes on in the kernel. DbfOpen leaves it as it finds it.
  bool (*waitOn)(const DbfTable& table) = nullptr;
  int holds = 0;  // how deep this table holds the file
  // Set by DbfOpenCreating: an empty file is held with an empty header, to be made a table.
  bool mayBeEmpty = false;
  // When not 0, every header an append or a pack writes gives the code page byte this value.
  std::uint8_t codePage = 0;
  DbfFault fault;
};

void EncodeDbfHeader(const DbfHeader& header, std::uint8_t out[kDbfHeaderSize]);
DbfHeader DecodeDbfHeader(const std::uint8_t in[kDbfHeaderSize]);

enum class DbfOpenResult { kOk, kOpenFailed, kReadFailed };

// Opens the file and reads its header. A header that cannot be read whole, whose record length
// is not the layout's, or whose head the layout does not take, is a reading failure; the file
// is then closed again.
DbfOpenResult DbfOpen(const std::string& path, DbfLayout layout, DbfAccess access, DbfTable& table);
// Opens the file for writing, creating it empty where there is none, without holding it;
// false, with the fault, when it cannot be opened.
bool DbfOpenCreating(const std::string& path, DbfLayout layout, DbfTable& table);
// Opens the file for a change that the hold of another table covers (a companion of a held
// database): it is never locked itself, and counts as held until it is closed. A missing file
// is made empty, and held as DbfOpenCreating's; false, with the fault, when it cannot be opened
// or its header is not the layout's (then it is closed).
bool DbfOpenCovered(const std::string& path, DbfLayout layout, DbfTable& table);
// Opens the file for reading and reads its header without waiting for a station that holds
// it: a look that may find an append half made. Fails as DbfOpen does.
DbfOpenResult DbfOpenUnheld(const std::string& path, DbfLayout layout, DbfTable& table);
// Closes the file; 1, with the fault, when the close reports a failed write.
int DbfClose(DbfTable& table);
// Opens a table opened for reading anew for writing, as a change needs it; false when the file
// cannot be written (the table stays open for reading).
bool DbfOpenForWriting(DbfTable& table);

// Several stations share a database. Each change is made under an exclusive lock on the file,
// held only for the change; readers take a shared one while they read. A hold takes the lock,
// opens the file anew by its name when the name has passed to another file meanwhile (another
// station packed it), and reads the header and the length afresh. Holds of one table nest;
// each one granted is ended by DbfEndHold.
enum class DbfHold {
  kHeld,
  kBusy,        // another station holds the file, and the user chose not to wait
  kOpenFailed,  // the file cannot be opened (for writing, for a change) or locked
  kReadFailed,  // its header is no longer the layout's
};
// The hold's failures set the table's fault.
DbfHold DbfHoldForReading(DbfTable& table);
DbfHold DbfHoldForChange(DbfTable& table);
void DbfEndHold(DbfTable& table);

// The whole records the file held when its header was read; the end marker and a record cut
// short are not among them.
std::uint32_t DbfRecordsHeld(const DbfTable& table);
// Whether a record can be appended: the file is open for writing and holds every record its
// header counts.
bool DbfCanAppend(const DbfTable& table);

// Reads up to `count` records from record `first` on into `buffer` in one read; returns the
// number of records read whole.
std::uint32_t DbfReadRecords(DbfTable& table, void* buffer, std::uint32_t first,
                             std::uint32_t count);

// The record operations return 0 for success and 1 for failure. Those that change the file
// hold it for the change themselves, unless the caller holds it already; a failure to hold it
// is a failure.
int DbfReadRecord(DbfTable& table, void* buffer, std::uint32_t n);
int DbfMarkDeleted(DbfTable& table, std::uint32_t n);
// Makes record n live again.
int DbfUnmarkDeleted(DbfTable& table, std::uint32_t n);
// Writes the record after the last whole record the file holds, then the end marker, and sets
// the count to the records the file then holds, with today's date, in the file and in the
// header. Nothing stored is overwritten; a file missing records its count promises takes none.
// On any failure (a full disk) the file is cut back to what it was, end marker included, and
// the fault says why.
int DbfAppendRecord(DbfTable& table, const void* record);
// Writes `head` (the header, the descriptors and the terminator) into the empty file a hold
// found, which then holds no records; the file must be held already. 0 or 1, with the fault.
int DbfMakeTable(DbfTable& table, const std::string& head);
// Empties a file that DbfMakeTable made, as a later failure leaves it: the next one to open
// it makes it anew.
void DbfUnmakeTable(DbfTable& table);
// The header and field descriptors of the file, without the terminator; false when the file
// is too short to hold them.
bool DbfReadHead(const DbfTable& table, std::string& head);
// Sets the count in the file and in the header to the whole records the file holds, as an
// append stopped before its header would have.
int DbfCountHeld(DbfTable& table);
// Rewrites the file without the deleted records, keeping every record the file holds, counted
// or not. The old file stays as `path` at every moment until the new one takes the name in one
// step, and stays as its ".bak"; on any failure it stays as `path`, open in `table`, unchanged.
// The new file is held from before it takes the name, so a station that opens it then waits
// for the end of this change.
int DbfPack(DbfTable& table, const std::string& path);
// Called on every live record `n` (from 0) as a pack copies it: may change the record's bytes,
// and drops the record by returning false.
using DbfPackEdit = std::function<bool(std::uint32_t n, std::uint8_t* record)>;
// A pack that edits its records on the way.
int DbfPackEditing(DbfTable& table, const std::string& path, const DbfPackEdit& edit);

// The names beside the database used by DbfPack: the extension of the last path component
// replaced by ".$$$" and ".bak".
std::string DbfSiblingName(const std::string& path, const char* extension);

// The file operations the changes of a database go through, so that a test can make any of
// them fail or stop there.
struct DbfFileOps {
  int (*open)(const char* path, int flags, mode_t mode);  // creating the packed file
  ssize_t (*write)(int fd, const void* data, std::size_t size, off_t offset);
  int (*sync)(int fd);  // the data to the disk, as fdatasync
  int (*truncate)(int fd, off_t length);
  int (*close)(int fd);
  int (*remove)(const char* path);
  int (*link)(const char* from, const char* to);  // the ".bak" as a second name
  int (*rename)(const char* from, const char* to);
  core::LockResult (*lock)(int fd, core::LockKind kind, const std::function<bool()>& waitOn);
  void (*unlock)(int fd);
};
const DbfFileOps& RealDbfFileOps();
// Replaces the operations (nullptr restores the real ones).
void SetDbfFileOps(const DbfFileOps* ops);

}  // namespace zor
