/*
 * Exercises opening, reading, appending, flagging and packing of small database files, mostly by
 * comparing whole files byte for byte. Database() builds both the starting image and the expected
 * one, so a typical test opens an image through the fixture's table_, acts on it and compares
 * Bytes() or ReadFile() with a second image; Today() adds the date that appending and packing
 * stamp. Packing is also run through Injector, a replacement set of file operations that fails one
 * chosen call, moved one call further each round. Those operations are shared by the whole
 * process, so TearDown resets them after closing the table.
 */
#include "zor/storage/dbf_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/storage/blank_fields.h"

namespace {

namespace fs = std::filesystem;

constexpr zor::DbfField kFields[] = {{"NAME", 'C', 4}};
// One flag byte plus the four characters of NAME: 1 + 4 = 5. Each string given to Database() has
// to be exactly this long, or the records after it would be misaligned.
constexpr std::uint16_t kRecordLength = 5;

using testsupport::ReadFile;
using testsupport::WriteFile;

// A database of the given records ("*" or " " first, then four characters), dated 1999.
std::string Database(const std::vector<std::string>& records, bool marker = true) {
  std::string bytes = zor::MakeEmptyDbf(kFields, 1999, 1, 2);
  // The closing byte of the empty image comes off first, because the records go in its place and
  // the marker, if wanted, follows them.
  bytes.pop_back();
  for (const std::string& r : records) {
    bytes += r;
  }
  if (marker) {
    bytes.push_back('\x1A');
  }
  auto count = static_cast<std::uint32_t>(records.size());
  // The record count lies in bytes 4 to 7, lowest byte first: 70000 is 0x11170 and would be stored
  // as 0x70, 0x11, 0x01, 0x00.
  for (int i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<char>(count >> (8 * i));
  }
  return bytes;
}

// Changes just the stated header length in bytes 8 and 9, lowest byte first, so 11 becomes 0x0B,
// 0x00. The records stay where they were, which makes the header disagree with the file on
// purpose.
std::string WithHeaderLength(std::string bytes, std::uint16_t length) {
  bytes[8] = static_cast<char>(length);
  bytes[9] = static_cast<char>(length >> 8);
  return bytes;
}

class DbfTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install(headless::Script());  // the clock says 2026-12-13
    path_ = (folder_.path / "tyatest.dbf").string();
  }
  void TearDown() override {
    // Also runs when a failed ASSERT ended the test early, and on tables a test has already
    // closed, so closing twice has to work. Resetting the operations keeps an injected failure
    // from reaching the next test.
    zor::DbfClose(table_);
    zor::SetDbfFileOps(nullptr);
  }
  // A failed ASSERT in here leaves this helper but not the calling test, which goes on with table_
  // as DbfOpen left it.
  void Open(const std::string& bytes) {
    WriteFile(path_, bytes);
    ASSERT_EQ(zor::DbfOpen(path_, kRecordLength, table_), zor::DbfOpenResult::kOk);
  }
  std::string Bytes() {
    // Writes through table_ may still sit in the stream's buffer; without the flush, reading by
    // path could show the file as it was before them.
    std::fflush(table_.file);
    return ReadFile(path_);
  }
  // The file as the header describes it now.
  static std::string Today(std::string bytes) {
    bytes[1] = 126;  // 2026 - 1900
    bytes[2] = 12;
    bytes[3] = 13;
    return bytes;
  }

  const testsupport::TempFolder folder_{"dbf.test."};  // a folder with dots in its name
  std::string path_;
  zor::DbfTable table_;
};

TEST_F(DbfTableTest, OpeningChecksTheHeader) {
  struct Case {
    const char* what;
    std::string bytes;
    std::uint16_t recordSize;
    zor::DbfOpenResult expected;
  };
  const Case cases[] = {
      {"a database of the size", Database({}), kRecordLength, zor::DbfOpenResult::kOk},
      {"another record size", Database({}), 66, zor::DbfOpenResult::kReadFailed},
      {"a header cut short", Database({}).substr(0, 11), kRecordLength,
       zor::DbfOpenResult::kReadFailed},
      // Records would start inside the header that appending and packing write.
      {"a header length below the header itself", WithHeaderLength(Database({" one."}), 11),
       kRecordLength, zor::DbfOpenResult::kReadFailed},
      {"the least header length", WithHeaderLength(Database({}), 12), kRecordLength,
       zor::DbfOpenResult::kOk},
  };
  for (const Case& c : cases) {
    WriteFile(path_, c.bytes);
    EXPECT_EQ(zor::DbfOpen(path_, c.recordSize, table_), c.expected) << c.what;
    // A refused file must not stay open in the table: the handle is non-null for exactly the
    // accepted cases.
    EXPECT_EQ(table_.file != nullptr, c.expected == zor::DbfOpenResult::kOk) << c.what;
    zor::DbfClose(table_);
  }
  // An absent file is told apart from one that opens but has an unacceptable header, which gives
  // kReadFailed.
  EXPECT_EQ(zor::DbfOpen((folder_.path / "none.dbf").string(), kRecordLength, table_),
            zor::DbfOpenResult::kOpenFailed);
}

TEST_F(DbfTableTest, AppendingToAnEmptyFile) {
  const std::string empty = Database({});
  Open(empty);
  ASSERT_EQ(zor::DbfAppendRecord(table_, " abcd"), 0);
  EXPECT_EQ(table_.header.recordCount, 1u);
  EXPECT_EQ(table_.header.year, 126);  // a year from 2000 on is stored as 100 and above
  EXPECT_EQ(table_.header.month, 12);
  EXPECT_EQ(table_.header.day, 13);
  EXPECT_EQ(Bytes(), Today(Database({" abcd"})));
  // The file grows by 5 bytes, not 6: the new record takes the place of the old end marker and a
  // new marker follows it.
  EXPECT_EQ(Bytes().size(), empty.size() + kRecordLength);
}

TEST_F(DbfTableTest, AppendingWithoutTheEndMarkerKeepsTheRecords) {
  // Here the last byte belongs to a record. An append that blindly overwrote the final byte would
  // destroy the full stop of " two.", so the position has to follow from the record count.
  Open(Database({" one.", " two."}, false));
  ASSERT_EQ(zor::DbfAppendRecord(table_, " new."), 0);
  EXPECT_EQ(Bytes(), Today(Database({" one.", " two.", " new."})));
}

TEST_F(DbfTableTest, AppendingToAFileShorterThanItsCountFails) {
  std::string cut = Database({" one.", " two."});
  // Two records and the marker take 11 bytes; cutting 7 leaves 4, less than one record, while the
  // header still counts two.
  cut.resize(cut.size() - 7);
  Open(cut);
  EXPECT_EQ(zor::DbfAppendRecord(table_, " new."), 1);
  EXPECT_EQ(table_.header.recordCount, 2u);
  EXPECT_EQ(Bytes(), cut);
}

TEST_F(DbfTableTest, ReadingARecord) {
  Open(Database({" one.", "*two."}));
  char buffer[kRecordLength];
  // Indexes start at 0, so 1 is the second record. A flagged record is still readable, and its
  // flag is returned as the first byte.
  ASSERT_EQ(zor::DbfReadRecord(table_, buffer, 1), 0);
  EXPECT_EQ(std::string(buffer, kRecordLength), "*two.");
  EXPECT_EQ(zor::DbfReadRecord(table_, buffer, 2), 1);  // only the marker is left
}

TEST_F(DbfTableTest, ReadingRecordsInOneBlockFromAFileThatCannotBeWritten) {
  WriteFile(path_, Database({" one.", "*two.", " 3rd."}));
  chmod(path_.c_str(), 0444);
  ASSERT_EQ(zor::DbfOpenForReading(path_, kRecordLength, table_), zor::DbfOpenResult::kOk);
  EXPECT_EQ(table_.header.recordCount, 3U);
  char buffer[4 * kRecordLength] = {};
  // Four records are asked for from index 1, but 11 bytes remain: two records of 5 and the marker.
  // The result counts whole records, so a short read is no error.
  EXPECT_EQ(zor::DbfReadRecords(table_, buffer, 1, 4), 2U);  // the marker is no record
  EXPECT_EQ(std::string(buffer, 2 * kRecordLength), "*two. 3rd.");
  EXPECT_EQ(zor::DbfReadRecords(table_, buffer, 0, 1), 1U);
  EXPECT_EQ(std::string(buffer, kRecordLength), " one.");
  // Starting at the record count gives 0 records.
  EXPECT_EQ(zor::DbfReadRecords(table_, buffer, 3, 1), 0U);
  zor::DbfClose(table_);
  zor::DbfTable other;
  EXPECT_EQ(zor::DbfOpenForReading(path_, 6, other), zor::DbfOpenResult::kReadFailed);
  EXPECT_EQ(other.file, nullptr);
}

TEST_F(DbfTableTest, MarkingAtTheCountFailsAndWritesNothing) {
  const std::string bytes = Database({" one.", " two."});
  Open(bytes);
  // Index 2 equals the count, and the byte at that position is the end marker; writing a flag
  // there would replace it.
  EXPECT_EQ(zor::DbfMarkDeleted(table_, 2), 1);
  EXPECT_EQ(Bytes(), bytes);
  EXPECT_EQ(zor::DbfMarkDeleted(table_, 1), 0);
  // The expected image is not passed through Today(): flagging a record changes its first byte and
  // leaves the header's date alone.
  EXPECT_EQ(Bytes(), Database({" one.", "*two."}));
}

TEST_F(DbfTableTest, UnmarkingClearsEveryFlag) {
  // The third record shows that whatever stands in the flag byte is turned into a space, not just
  // '*'. The date again stays as it was.
  Open(Database({"*one.", " two.", "?six."}));
  ASSERT_EQ(zor::DbfUnmarkAll(table_), 0);
  EXPECT_EQ(Bytes(), Database({" one.", " two.", " six."}));
}

TEST_F(DbfTableTest, PackingKeepsTheLiveRecordsAndABackup) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
  };
  const Case cases[] = {
      {"none flagged", {" one.", " two."}, {" one.", " two."}},
      {"some flagged", {"*one.", " two.", "*six.", " ten."}, {" two.", " ten."}},
      {"all flagged", {"*one.", "*two."}, {}},
      {"an empty file", {}, {}},
  };
  for (const Case& c : cases) {
    const std::string old = Database(c.before);
    // From the second case on, tyatest.bak is left over from the round before, so the pack also
    // has to replace an existing backup.
    Open(old);
    ASSERT_EQ(zor::DbfPack(table_, path_), 0) << c.what;
    EXPECT_EQ(ReadFile(path_), Today(Database(c.after))) << c.what;
    EXPECT_EQ(ReadFile(folder_.path / "tyatest.bak"), old) << c.what;
    EXPECT_FALSE(fs::exists(folder_.path / "tyatest.$$$")) << c.what;
    EXPECT_EQ(table_.header.recordCount, c.after.size()) << c.what;
    // The table now works on the new file.
    ASSERT_EQ(zor::DbfAppendRecord(table_, " new."), 0) << c.what;
    std::vector<std::string> appended = c.after;
    appended.push_back(" new.");
    EXPECT_EQ(Bytes(), Today(Database(appended))) << c.what;
    zor::DbfClose(table_);
  }
}

TEST(DbfSiblingName, ReplacesTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // Only the last extension of the last path component is replaced: a.b.dbf keeps its .b, and the
  // dot in base.v2 does not count even when the file name has none.
  const Case cases[] = {
      {"tyatest.dbf", "tyatest.$$$"},
      {"/data/base.v2/tyatest.dbf", "/data/base.v2/tyatest.$$$"},
      {"/data/base.v2/tyatest", "/data/base.v2/tyatest.$$$"},
      {"old.dir/a.b.dbf", "old.dir/a.b.$$$"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(zor::DbfSiblingName(c.path, ".$$$"), c.expected) << c.path;
  }
}

TEST_F(DbfTableTest, PackingKeepsTheFilesPermissions) {
  // A database shared by a group stays writable for the group.
  const mode_t previous = ::umask(022);
  Open(Database({"*one.", " two."}));
  // Set after the file exists, so the mask does not touch it. A file newly created under mask 022
  // gets at most 0644, so finding 0660 after the pack shows that the permissions were carried
  // over.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write);
  ASSERT_EQ(zor::DbfPack(table_, path_), 0);
  ::umask(previous);
  EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::group_write);
}

TEST_F(DbfTableTest, PackingInAFolderWithADotPutsItsFilesBesideTheDatabase) {
  const fs::path folder = folder_.path / "base.v2";
  fs::create_directory(folder);
  // With no extension on the file name, the last dot of the whole path is the one in base.v2;
  // cutting there would give base.bak and base.$$$ one folder up.
  path_ = (folder / "lustest").string();
  Open(Database({"*one.", " two."}));
  ASSERT_EQ(zor::DbfPack(table_, path_), 0);
  EXPECT_TRUE(fs::exists(folder / "lustest.bak"));
  EXPECT_FALSE(fs::exists(folder_.path / "base.bak"));
  EXPECT_FALSE(fs::exists(folder_.path / "base.$$$"));
}

// File operations that fail at one chosen call, and check at every call that the database
// or its backup holds a complete file.
struct Injector {
  // Static because DbfFileOps holds plain function pointers, which can carry no object. failAt
  // counts from 1, so 0 fails nothing.
  static inline int failAt = 0;
  static inline int calls = 0;
  static inline std::string path, backup, old, packed;
  static inline bool alwaysWhole = true;

  // Looks at the disk, then counts the call. The path may hold something other than the old or the
  // packed image only while the backup equals the old one. Since calls keeps rising past failAt,
  // at most one call fails in a round: with failAt 3, calls 4 and 5 of the clean-up are carried
  // out.
  static bool Fail() {
    std::string now = ReadFile(path);
    if (now != old && now != packed && ReadFile(backup) != old) {
      alwaysWhole = false;
    }
    return ++calls == failAt;
  }
  static std::FILE* Open(const char* p, const char* m) {
    return Fail() ? nullptr : std::fopen(p, m);
  }
  static std::size_t Write(const void* d, std::size_t s, std::size_t n, std::FILE* f) {
    return Fail() ? 0 : std::fwrite(d, s, n, f);
  }
  static int Flush(std::FILE* f) { return Fail() ? EOF : std::fflush(f); }
  static int Sync(std::FILE* f) { return Fail() ? -1 : zor::RealDbfFileOps().sync(f); }
  static int Close(std::FILE* f) {
    // The stream is really closed even when failure is reported, since a FILE may not be used
    // after fclose and would otherwise leak. The check in Fail() therefore sees the file after its
    // last buffered bytes are written.
    int r = std::fclose(f);
    return Fail() ? EOF : r;
  }
  static int Remove(const char* p) { return Fail() ? -1 : std::remove(p); }
  static int Rename(const char* a, const char* b) { return Fail() ? -1 : std::rename(a, b); }
  static constexpr zor::DbfFileOps kOps = {Open, Write, Flush, Sync, Close, Remove, Rename};
};

TEST_F(DbfTableTest, APackThatFailsAtAnyStepLeavesTheOldFile) {
  const std::string old = Database({" one.", "*two.", " six."});
  Injector::path = path_;
  Injector::backup = (folder_.path / "tyatest.bak").string();
  Injector::old = old;
  Injector::packed = Today(Database({" one.", " six."}));
  // Unlike the old image, this content does not count as a complete copy, so alwaysWhole would
  // catch a pack that damaged the database before renewing the backup.
  WriteFile(Injector::backup, "an older backup");
  zor::SetDbfFileOps(&Injector::kOps);

  int failures = 0;
  for (int k = 1;; ++k) {
    Open(old);
    // Reset after opening, so that call 1 is the first one made by the pack itself.
    Injector::calls = 0;
    Injector::failAt = k;
    int result = zor::DbfPack(table_, path_);
    if (Injector::calls < k) {  // no call failed: the pack ran to its end
      EXPECT_EQ(result, 0);
      EXPECT_EQ(ReadFile(path_), Injector::packed);
      break;
    }
    if (result == 0) {  // a failure that does not matter, as removing an absent leftover
      EXPECT_EQ(ReadFile(path_), Injector::packed) << "call " << k;
      zor::DbfClose(table_);
      continue;
    }
    ++failures;
    EXPECT_EQ(ReadFile(path_), old) << "call " << k;
    // After a failed pack the table must still work on the old file: the count in memory is
    // unchanged and index 2 can be read, though packing would have left two records.
    EXPECT_EQ(table_.header.recordCount, 3u) << "call " << k;
    char buffer[kRecordLength];
    ASSERT_EQ(zor::DbfReadRecord(table_, buffer, 2), 0) << "call " << k;
    EXPECT_EQ(std::string(buffer, kRecordLength), " six.") << "call " << k;
    EXPECT_FALSE(fs::exists(folder_.path / "tyatest.$$$")) << "call " << k;
    zor::DbfClose(table_);
  }
  // Creating, three writes (header, live run, marker), the new header, flush, sync and the
  // two renames can each fail.
  EXPECT_GE(failures, 9);
  EXPECT_TRUE(Injector::alwaysWhole);
}

TEST_F(DbfTableTest, CountsAndPositionsBeyondSixteenBits) {
  // Above 65535, so a count or index cut to 16 bits would show: 69999 would turn into 4463, and
  // the read below would give " 4463" in place of " 9999".
  constexpr std::uint32_t kCount = 70000;
  std::string bytes = Database({});
  bytes.pop_back();
  for (std::uint32_t i = 0; i < kCount; ++i) {
    char r[kRecordLength + 1];
    // Each record holds its index modulo 10000 after the blank flag. The buffer has a sixth byte
    // for the terminator, which is not appended.
    std::snprintf(r, sizeof r, " %04u", i % 10000);
    bytes.append(r, kRecordLength);
  }
  bytes.push_back('\x1A');
  for (int i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<char>(kCount >> (8 * i));
  }
  Open(bytes);
  EXPECT_EQ(table_.header.recordCount, kCount);
  char buffer[kRecordLength];
  ASSERT_EQ(zor::DbfReadRecord(table_, buffer, kCount - 1), 0);
  EXPECT_EQ(std::string(buffer, kRecordLength), " 9999");
  ASSERT_EQ(zor::DbfMarkDeleted(table_, kCount - 1), 0);
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 3), 0);
  ASSERT_EQ(zor::DbfPack(table_, path_), 0);
  // Indexes 69999 and 3 were dropped, leaving 69998 records. Those after the gap move down by one,
  // so index 3 now holds the former record 4.
  EXPECT_EQ(table_.header.recordCount, kCount - 2);
  ASSERT_EQ(zor::DbfReadRecord(table_, buffer, 3), 0);
  EXPECT_EQ(std::string(buffer, kRecordLength), " 0004");
  EXPECT_EQ(ReadFile(path_).size(), bytes.size() - 2 * kRecordLength);
}

}  // namespace
