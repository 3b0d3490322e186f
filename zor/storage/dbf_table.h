// Record-level access to the blank databases: dBase III files whose records the blank layer
// addresses by fixed byte positions. Counts and positions are 32-bit wide (offsets 64-bit),
// so a database of millions of blanks works.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace zor {

inline constexpr std::uint8_t kDbfLiveFlag = 0x20;
inline constexpr std::uint8_t kDbfDeletedFlag = 0x2A;
inline constexpr std::uint8_t kDbfEndMarker = 0x1A;
inline constexpr std::size_t kDbfHeaderSize = 12;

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

// An open database file with its header. The caller that opened it closes it.
struct DbfTable {
  std::FILE* file = nullptr;
  DbfHeader header;
};

void EncodeDbfHeader(const DbfHeader& header, std::uint8_t out[kDbfHeaderSize]);
DbfHeader DecodeDbfHeader(const std::uint8_t in[kDbfHeaderSize]);

enum class DbfOpenResult { kOk, kOpenFailed, kReadFailed };

// Opens the file for reading and writing and reads its header. A header that cannot be read
// whole, whose record length is not `recordSize` or whose header length is below its own 12
// bytes, is a reading failure; the file is then closed again.
DbfOpenResult DbfOpen(const std::string& path, std::uint16_t recordSize, DbfTable& table);
// The same for reading only, for a reader that changes nothing.
DbfOpenResult DbfOpenForReading(const std::string& path, std::uint16_t recordSize, DbfTable& table);
void DbfClose(DbfTable& table);

// The record operations return 0 for success and 1 for failure.
int DbfReadRecord(DbfTable& table, void* buffer, std::uint32_t n);
// Reads up to `count` records from record `first` on into `buffer` in one read; returns the
// number of records read whole.
std::uint32_t DbfReadRecords(DbfTable& table, void* buffer, std::uint32_t first,
                             std::uint32_t count);
int DbfMarkDeleted(DbfTable& table, std::uint32_t n);
int DbfUnmarkAll(DbfTable& table);
// Writes the record after the last one the header counts, then the end marker, and updates
// the count and date in the file and in the header.
int DbfAppendRecord(DbfTable& table, const void* record);
// Rewrites the file without the deleted records. The old file stays as `path` or as its
// ".bak" at every moment; on any failure it stays as `path`, open in `table`, unchanged.
int DbfPack(DbfTable& table, const std::string& path);

// The names beside the database used by DbfPack: the extension of the last path component
// replaced by ".$$$" and ".bak".
std::string DbfSiblingName(const std::string& path, const char* extension);

// The file operations DbfPack goes through, so that a test can make any of them fail.
struct DbfFileOps {
  std::FILE* (*open)(const char* path, const char* mode);
  std::size_t (*write)(const void* data, std::size_t size, std::size_t count, std::FILE* f);
  int (*flush)(std::FILE* f);
  int (*sync)(std::FILE* f);  // to the disk, as fsync
  int (*close)(std::FILE* f);
  int (*remove)(const char* path);
  int (*rename)(const char* from, const char* to);
};
const DbfFileOps& RealDbfFileOps();
// Replaces the operations (nullptr restores the real ones).
void SetDbfFileOps(const DbfFileOps* ops);

}  // namespace zor
