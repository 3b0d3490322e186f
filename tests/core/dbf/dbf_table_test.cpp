/*
 * Checks the database table on real files: opening, appending, reading, marking and packing, each
 * compared with the exact bytes the file should hold. The later tests put their own functions in
 * place of the file operations, to fill the disk, stop the process or fail one call, and then look
 * at what is left on the disk. Others let two stations work on one database, through a second
 * table or a forked child. The expected files come from Database, and Today gives them the date a
 * change writes into the header.
 */
#include "core/dbf/dbf_table.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// One field keeps the numbers small: a record is the flag and four characters, 5 bytes, and the
// header 32 + 32 + 1 = 65.
constexpr zor::DbfField kFields[] = {{"NAME", 'C', 4}};
constexpr std::uint16_t kRecordLength = 5;
const zor::DbfLayout kLayout{zor::DbfHeaderLength(kFields), kRecordLength};

using testsupport::ReadFile;
using testsupport::WriteFile;

// A database of the given records ("*" or " " first, then four characters), dated 1999.
std::string Database(const std::vector<std::string>& records, bool marker = true) {
  std::string bytes = zor::MakeEmptyDbf(kFields, 1999, 1, 2);
  // The empty database ends with its marker, which has to go before the records and come back
  // after them.
  bytes.pop_back();
  for (const std::string& r : records) {
    bytes += r;
  }
  if (marker) {
    bytes.push_back('\x1A');
  }
  // The count goes into bytes 4 to 7, low byte first: three records give 03 00 00 00.
  auto count = static_cast<std::uint32_t>(records.size());
  for (int i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<char>(count >> (8 * i));
  }
  return bytes;
}

// Changes the two length bytes only; the rest of the file stays where it was, so header and
// contents disagree.
std::string WithHeaderLength(std::string bytes, std::uint16_t length) {
  bytes[8] = static_cast<char>(length);
  bytes[9] = static_cast<char>(length >> 8);
  return bytes;
}

// Each test gets a folder of its own and a fixed clock, so that even the header's date can be
// compared. File operations a test has put in place are taken back at its end.
class DbfTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless::Install(headless::Script());  // the clock says 2026-12-13
    path_ = (folder_.path / "tyatest.dbf").string();
  }
  void TearDown() override {
    zor::DbfClose(table_);
    zor::SetDbfFileOps(nullptr);
  }
  // Writes the file anew and opens it for writing. A test that does this in a loop closes the
  // table at the end of each round.
  void Open(const std::string& bytes) {
    WriteFile(path_, bytes);
    ASSERT_EQ(zor::DbfOpen(path_, kLayout, zor::DbfAccess::kReadWrite, table_),
              zor::DbfOpenResult::kOk);
  }
  std::string Bytes() { return ReadFile(path_); }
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
    zor::DbfLayout layout;
    zor::DbfOpenResult expected;
  };
  // A header length 5 above the layout's is just one record too many: the first record would be
  // taken for a part of the header.
  const Case cases[] = {
      {"a database of the layout", Database({}), kLayout, zor::DbfOpenResult::kOk},
      {"another record size",
       Database({}),
       {kLayout.headerLength, 66},
       zor::DbfOpenResult::kReadFailed},
      {"a header cut short", Database({}).substr(0, 11), kLayout, zor::DbfOpenResult::kReadFailed},
      // Records would start inside the header that appending and packing write.
      {"a header length below the header itself", WithHeaderLength(Database({" one."}), 11),
       kLayout, zor::DbfOpenResult::kReadFailed},
      // The list would show descriptor bytes as blanks, and an append would land on records.
      {"the least header length", WithHeaderLength(Database({}), 12), kLayout,
       zor::DbfOpenResult::kReadFailed},
      {"a header longer than the layout's",
       WithHeaderLength(Database({" one."}), kLayout.headerLength + 5), kLayout,
       zor::DbfOpenResult::kReadFailed},
  };
  for (const Case& c : cases) {
    WriteFile(path_, c.bytes);
    EXPECT_EQ(zor::DbfOpen(path_, c.layout, zor::DbfAccess::kReadWrite, table_), c.expected)
        << c.what;
    // A refused file must not stay open: the table holds a descriptor after a successful opening
    // only.
    EXPECT_EQ(table_.fd >= 0, c.expected == zor::DbfOpenResult::kOk) << c.what;
    zor::DbfClose(table_);
  }
  // A file that is not there is told apart from one that is there but does not fit the layout.
  EXPECT_EQ(
      zor::DbfOpen((folder_.path / "none.dbf").string(), kLayout, zor::DbfAccess::kRead, table_),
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
  // The record takes the place of the end marker and a new marker follows, so 66 bytes become 71
  // and not 72.
  EXPECT_EQ(Bytes().size(), empty.size() + kRecordLength);
}

// The last byte here belongs to a record. An append that took it for the marker would overwrite
// the end of " two.".
TEST_F(DbfTableTest, AppendingWithoutTheEndMarkerKeepsTheRecords) {
  Open(Database({" one.", " two."}, false));
  ASSERT_EQ(zor::DbfAppendRecord(table_, " new."), 0);
  EXPECT_EQ(Bytes(), Today(Database({" one.", " two.", " new."})));
}

TEST_F(DbfTableTest, AppendingToAFileShorterThanItsCountFails) {
  std::string cut = Database({" one.", " two."});
  // Two records and the marker make 76 bytes; 69 are left, which is four bytes of the first
  // record, while the header still counts two. Appending by that count would leave a hole, so the
  // file has to stay as it is.
  cut.resize(cut.size() - 7);
  Open(cut);
  EXPECT_EQ(zor::DbfAppendRecord(table_, " new."), 1);
  EXPECT_EQ(table_.header.recordCount, 2u);
  EXPECT_EQ(Bytes(), cut);
}

TEST_F(DbfTableTest, AppendingGoesAfterTheLastWholeRecord) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<std::string> after;
  };
  // Changes the lowest byte of the count, which is enough for counts below 256.
  auto counting = [](std::string bytes, std::uint8_t count) {
    bytes[4] = static_cast<char>(count);
    return bytes;
  };
  std::string torn = Database({" one.", " two."}, false) + " ne";  // a record cut short
  // The whole records follow from the file's size: in the torn file 78 - 65 = 13 bytes hold two of
  // them, and the three bytes left over are written over. With a count too low, 76 - 65 = 11 bytes
  // give two as well.
  const Case cases[] = {
      // A damaged count lower than the records there: none of them is written over.
      {"a count of none", counting(Database({" one.", " two."}), 0), {" one.", " two.", " new."}},
      {"a count of one", counting(Database({" one.", " two."}), 1), {" one.", " two.", " new."}},
      {"a record cut short after the last", torn, {" one.", " two.", " new."}},
  };
  for (const Case& c : cases) {
    Open(c.bytes);
    ASSERT_EQ(zor::DbfAppendRecord(table_, " new."), 0) << c.what;
    EXPECT_EQ(Bytes(), Today(Database(c.after))) << c.what;
    // The append also puts the count right, from 0 or 1 to 3.
    EXPECT_EQ(table_.header.recordCount, c.after.size()) << c.what;
    zor::DbfClose(table_);
  }
}

TEST_F(DbfTableTest, OnlyAFileHoldingEveryCountedRecordCanTakeOne) {
  struct Case {
    const char* what;
    std::string bytes;
    zor::DbfAccess access;
    bool can;
  };
  // Three bytes less take the marker and two characters of the second record, so the count
  // promises more than the file holds.
  std::string cut = Database({" one.", " two."});
  cut.resize(cut.size() - 3);
  std::string under = Database({" one."});
  // The opposite case: one record is there and the count says none. Nothing can be lost by
  // appending, so the file can take one.
  under[4] = 0;
  const Case cases[] = {
      {"a whole file", Database({" one.", " two."}), zor::DbfAccess::kReadWrite, true},
      {"a count below the records", under, zor::DbfAccess::kReadWrite, true},
      {"the last record cut short", cut, zor::DbfAccess::kReadWrite, false},
      {"opened for reading", Database({" one."}), zor::DbfAccess::kRead, false},
  };
  for (const Case& c : cases) {
    WriteFile(path_, c.bytes);
    ASSERT_EQ(zor::DbfOpen(path_, kLayout, c.access, table_), zor::DbfOpenResult::kOk) << c.what;
    EXPECT_EQ(zor::DbfCanAppend(table_), c.can) << c.what;
    zor::DbfClose(table_);
  }
}

// A disk with `room` free bytes: a write that runs past them puts what fits and then fails
// with ENOSPC; a sync fails when `syncFails`.
struct FullDisk {
  static inline off_t room = 0;
  static inline off_t end = 0;  // the file's length when the disk filled up
  static inline bool syncFails = false;
  // Writes within the old length always go through, as on a real full disk, so the header can
  // still be put back. With a file of 76 bytes and room for 2, six bytes written at 75 end at 78:
  // three are put and the call returns 3, and the next write at 78 fails.
  static ssize_t Write(int fd, const void* data, std::size_t size, off_t at) {
    const off_t limit = end + room;
    if (at + static_cast<off_t>(size) <= limit) {
      return ::pwrite(fd, data, size, at);
    }
    if (at < limit) {
      return ::pwrite(fd, data, static_cast<std::size_t>(limit - at), at);
    }
    errno = ENOSPC;
    return -1;
  }
  static int Sync(int fd) {
    if (syncFails) {
      errno = EIO;
      return -1;
    }
    return ::fdatasync(fd);
  }
};

TEST_F(DbfTableTest, AnAppendThatFailsLeavesTheFileAsItWas) {
  // Starts from the real operations, so that only writing and syncing are changed.
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.write = FullDisk::Write;
  ops.sync = FullDisk::Sync;
  zor::SetDbfFileOps(&ops);
  for (const bool marker : {true, false}) {
    const std::string old = Database({" one.", " two."}, marker);
    // Room for none up to all but the last byte the record and its marker need, and then room
    // enough on a disk whose sync reports the loss.
    const auto need = static_cast<off_t>(Database({" one.", " two.", " new."}).size() - old.size());
    // The new file has 81 bytes. The old one has 76 with its marker and 75 without, so the need is
    // 5 or 6 and the last round has room for everything.
    for (off_t room = 0; room <= need; ++room) {
      FullDisk::end = static_cast<off_t>(old.size());
      FullDisk::room = room;
      FullDisk::syncFails = room == need;
      Open(old);
      EXPECT_EQ(zor::DbfAppendRecord(table_, " new."), 1) << "room " << room;
      // The whole file is compared, so neither a piece of the record nor a changed count or date
      // may remain, and the old end marker has to be back.
      EXPECT_EQ(Bytes(), old) << "room " << room << (marker ? ", with marker" : "");
      EXPECT_EQ(table_.header.recordCount, 2u);
      zor::DbfClose(table_);
    }
  }
}

TEST(DbfOnAFullDisk, AnAppendThatFindsNoRoomLeavesTheFileAsItWas) {
  testdisk::SmallDisk disk(64 << 10);
  // Where no small disk can be mounted the test is skipped and gives the reason; the simulated
  // disk above still covers the case.
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.why();
  }
  headless::Install(headless::Script());
  // The records end a few bytes before a page ends: the new record begins in the page's rest
  // and runs into the full disk.
  constexpr std::size_t kPage = 4096;
  std::vector<std::string> records;
  // Ends at 3263 records: the file is then 16381 bytes, three short of four pages. The new record
  // starts at 16380, over the marker; four of its bytes fit into the page and the fifth needs a
  // new one. The loop does end, since steps of 5 reach every remainder of 4096.
  while ((Database(records).size() + kRecordLength) % kPage != 2) {
    records.emplace_back(" rec.");
  }
  const std::string path = disk.path() + "/tyatest.dbf";
  const std::string old = Database(records);
  WriteFile(path, old);
  // Filled only after the database is written, so that the old file is whole and just the append
  // finds no room.
  disk.Fill();
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen(path, kLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  EXPECT_EQ(zor::DbfAppendRecord(table, " new."), 1);
  zor::DbfClose(table);
  EXPECT_EQ(ReadFile(path), old);
}

// Stops the program at one chosen call of the file operations, as a power cut would.
struct Stopper {
  static inline int stopAt = 0;
  static inline int calls = 0;
  // Counts before the call is carried out: with stopAt at 2 the first call has taken effect and
  // the second has not.
  static void Step() {
    if (++calls == stopAt) {
      ::_exit(0);
    }
  }
  static ssize_t Write(int fd, const void* d, std::size_t n, off_t at) {
    Step();
    return ::pwrite(fd, d, n, at);
  }
  static int Sync(int fd) {
    Step();
    return ::fdatasync(fd);
  }
};

TEST_F(DbfTableTest, AnAppendStoppedAtAnyStepLosesNoStoredRecord) {
  const std::string old = Database({" one.", " two."});
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.write = Stopper::Write;
  ops.sync = Stopper::Sync;
  for (int k = 1;; ++k) {
    WriteFile(path_, old);
    // The append runs in a child, so the stop ends the child alone. The parent never uses these
    // operations, so each child starts counting from 0.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      zor::SetDbfFileOps(&ops);
      Stopper::stopAt = k;
      zor::DbfTable table;
      zor::DbfOpen(path_, kLayout, zor::DbfAccess::kReadWrite, table);
      ::_exit(zor::DbfAppendRecord(table, " new.") == 0 ? 3 : 4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // Whatever the stop left, the next append keeps the two records and adds its own.
    Open(ReadFile(path_));
    ASSERT_EQ(zor::DbfAppendRecord(table_, " end."), 0) << "stopped at call " << k;
    const std::string now = Bytes();
    // Whether the stopped record is there depends on how far the append came, and both are right.
    // The two old records must be there in either case, and no torn piece may stand between them
    // and the last.
    EXPECT_TRUE(now == Today(Database({" one.", " two.", " end."})) ||
                now == Today(Database({" one.", " two.", " new.", " end."})))
        << "stopped at call " << k;
    zor::DbfClose(table_);
    // A stop exits with 0, so 3 can only come from an append that succeeded without reaching call
    // k.
    if (WEXITSTATUS(status) == 3) {  // the append ran to its end: every step was tried
      // Call k was the first one not reached, so the append made k - 1 calls, at least three.
      EXPECT_GE(k, 4) << "the record, the header and the sync";
      break;
    }
  }
}

TEST_F(DbfTableTest, ReadingARecord) {
  Open(Database({" one.", "*two."}));
  char buffer[kRecordLength];
  // A record marked as deleted is read like any other, with its flag; sorting it out is left to
  // the caller.
  ASSERT_EQ(zor::DbfReadRecord(table_, buffer, 1), 0);
  EXPECT_EQ(std::string(buffer, kRecordLength), "*two.");
  EXPECT_EQ(zor::DbfReadRecord(table_, buffer, 2), 1);  // only the marker is left
}

TEST_F(DbfTableTest, ReadingRecordsInOneBlockFromAFileThatCannotBeWritten) {
  WriteFile(path_, Database({" one.", "*two.", " 3rd."}));
  // Without the write permission an opening for reading still has to work, so it may not ask for
  // more than it needs.
  chmod(path_.c_str(), 0444);
  ASSERT_EQ(zor::DbfOpen(path_, kLayout, zor::DbfAccess::kRead, table_), zor::DbfOpenResult::kOk);
  EXPECT_EQ(table_.header.recordCount, 3U);
  char buffer[4 * kRecordLength] = {};
  // Four records are asked for from number 1 on, but the file has only two there; the result is
  // the number really read, not an error.
  EXPECT_EQ(zor::DbfReadRecords(table_, buffer, 1, 4), 2U);  // the marker is no record
  EXPECT_EQ(std::string(buffer, 2 * kRecordLength), "*two. 3rd.");
  EXPECT_EQ(zor::DbfReadRecords(table_, buffer, 0, 1), 1U);
  EXPECT_EQ(std::string(buffer, kRecordLength), " one.");
  // Starting right at the count gives none.
  EXPECT_EQ(zor::DbfReadRecords(table_, buffer, 3, 1), 0U);
  zor::DbfClose(table_);
  zor::DbfTable other;
  // The refused opening leaves the table without a file, so there is nothing to close.
  EXPECT_EQ(zor::DbfOpen(path_, {kLayout.headerLength, 6}, zor::DbfAccess::kRead, other),
            zor::DbfOpenResult::kReadFailed);
  EXPECT_EQ(other.fd, -1);
}

TEST_F(DbfTableTest, MarkingAtTheCountFailsAndWritesNothing) {
  const std::string bytes = Database({" one.", " two."});
  Open(bytes);
  // Records are numbered from 0, so 2 is the first number beyond the two records.
  EXPECT_EQ(zor::DbfMarkDeleted(table_, 2), 1);
  EXPECT_EQ(Bytes(), bytes);
  EXPECT_EQ(zor::DbfMarkDeleted(table_, 1), 0);
  // Compared without Today: marking changes the one flag byte and leaves the header's date alone.
  EXPECT_EQ(Bytes(), Database({" one.", "*two."}));
}

TEST_F(DbfTableTest, UnmarkingMakesOneRecordLiveAgain) {
  const std::string bytes = Database({"*one.", " two.", "*six."});
  Open(bytes);
  EXPECT_EQ(zor::DbfUnmarkDeleted(table_, 3), 1);
  EXPECT_EQ(Bytes(), bytes);
  ASSERT_EQ(zor::DbfUnmarkDeleted(table_, 2), 0);
  // Record 1 is live already; unmarking it succeeds and changes nothing.
  ASSERT_EQ(zor::DbfUnmarkDeleted(table_, 1), 0);
  EXPECT_EQ(Bytes(), Database({"*one.", " two.", " six."}));
}

TEST_F(DbfTableTest, PackingKeepsTheLiveRecordsAndABackup) {
  struct Case {
    const char* what;
    std::vector<std::string> before, after;
  };
  // The two ends matter as much as the middle: with no flagged record the file is still rewritten
  // and dated, and with all flagged, or none there, a header and a marker remain.
  const Case cases[] = {
      {"none flagged", {" one.", " two."}, {" one.", " two."}},
      {"some flagged", {"*one.", " two.", "*six.", " ten."}, {" two.", " ten."}},
      {"all flagged", {"*one.", "*two."}, {}},
      {"an empty file", {}, {}},
  };
  for (const Case& c : cases) {
    const std::string old = Database(c.before);
    Open(old);
    ASSERT_EQ(zor::DbfPack(table_, path_), 0) << c.what;
    EXPECT_EQ(ReadFile(path_), Today(Database(c.after))) << c.what;
    // The backup is the old file byte for byte, flagged records and old date included. Each round
    // replaces the backup of the round before.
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

// Plants a link at the pack's new file just after the pack removed a leftover there.
struct PlantedLink {
  static inline std::string target;
  static int Remove(const char* path) {
    // The real removal comes first; a link made before it would be removed with the leftover.
    const int result = zor::RealDbfFileOps().remove(path);
    // Only the pack's new file is meant, so removing an old backup goes on as usual.
    if (std::string_view(path).ends_with(".$$$")) {
      fs::create_symlink(target, path);
    }
    return result;
  }
};

TEST_F(DbfTableTest, APackNeverWritesThroughALinkPlantedAtItsNewFile) {
  const fs::path outside = folder_.path / "elsewhere.txt";
  WriteFile(outside, "not a database");
  PlantedLink::target = outside.string();
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.remove = PlantedLink::Remove;
  zor::SetDbfFileOps(&ops);
  const std::string old = Database({"*one.", " two."});
  Open(old);
  // The name is taken again when the pack creates its new file. It has to give up then: following
  // the link would overwrite the file outside, and the database must stay as it was.
  EXPECT_EQ(zor::DbfPack(table_, path_), 1);
  EXPECT_EQ(ReadFile(outside), "not a database");
  EXPECT_EQ(ReadFile(path_), old);
}

TEST(DbfSiblingName, ReplacesTheExtensionOfTheFileNameOnly) {
  struct Case {
    const char* path;
    const char* expected;
  };
  // A dot in a folder's name begins no extension, so "base.v2/tyatest" gets one added. Of several
  // dots in the file's name only the last counts: "a.b.dbf" keeps "a.b".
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
  // Read and write for owner and group, 0660. The pack creates a new file, and under the mask 022
  // that would come out as 0640 unless the old permissions are set on it afterwards.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                             fs::perms::group_write);
  ASSERT_EQ(zor::DbfPack(table_, path_), 0);
  ::umask(previous);
  EXPECT_EQ(fs::status(path_).permissions(), fs::perms::owner_read | fs::perms::owner_write |
                                                 fs::perms::group_read | fs::perms::group_write);
}

// The table of another station on the same database, with a file open of its own.
zor::DbfTable g_other;

// The second table is a global because the waiting question is a plain function and cannot reach
// the fixture. It is closed before the base clears up.
class SharedDbfTest : public DbfTableTest {
 protected:
  void TearDown() override {
    zor::DbfClose(g_other);
    DbfTableTest::TearDown();
  }
  void OpenOther() {
    ASSERT_EQ(zor::DbfOpen(path_, kLayout, zor::DbfAccess::kReadWrite, g_other),
              zor::DbfOpenResult::kOk);
  }
};

TEST_F(SharedDbfTest, AnAppendAfterAnotherStationPackedLandsInTheDatabaseNotInTheBackup) {
  const std::string old = Database({" one.", " two.", " six."});
  Open(old);  // this station keeps the file open, as an add does while its form is filled in
  OpenOther();
  // The other station changes the file while this one holds it open; after the pack, this
  // station's descriptor belongs to what is now the backup.
  ASSERT_EQ(zor::DbfMarkDeleted(g_other, 0), 0);
  ASSERT_EQ(zor::DbfPack(g_other, path_), 0);
  // The append has to notice that the name now leads to another file and open that one. Written
  // through the old descriptor, the record would land in the backup and be missing from the
  // database.
  ASSERT_EQ(zor::DbfAppendRecord(table_, " new."), 0);
  EXPECT_EQ(ReadFile(path_), Today(Database({" two.", " six.", " new."})));
  std::string backup = old;
  // The first byte after the header is the flag of record 0, which was marked before the pack;
  // nothing else in the backup differs.
  backup[kLayout.headerLength] = '*';
  EXPECT_EQ(ReadFile(folder_.path / "tyatest.bak"), backup);
  // The count comes from the new file: two records left by the pack and the new one, not the three
  // of before plus one.
  EXPECT_EQ(table_.header.recordCount, 3u);
}

// What the question of a waiting station saw, and what it answered.
struct WaitQuestion {
  static inline std::vector<std::uint64_t> askedAt;
  static inline bool release = false;  // the other station lets go, and the wait goes on
  static bool Ask(const zor::DbfTable& /*table*/) {
    askedAt.push_back(headless::NowMs());
    if (release) {
      // Letting go from inside the question makes the next try succeed, so the wait ends without a
      // second station really running.
      zor::DbfEndHold(g_other);
    }
    return release;
  }
};

TEST_F(SharedDbfTest, AChangeWaitsForAnotherStationAndAsksAfterTenSeconds) {
  const std::string old = Database({" one."});
  // The key is typed after 3 seconds, well within the wait, to show at the end that waiting does
  // not swallow it.
  headless::Install(headless::Script().After(3000).Key(pc::key::Ascii('x')));
  Open(old);
  OpenOther();
  table_.waitOn = WaitQuestion::Ask;
  ASSERT_EQ(zor::DbfHoldForChange(g_other), zor::DbfHold::kHeld);
  // Not waiting on: nothing changes.
  WaitQuestion::askedAt.clear();
  WaitQuestion::release = false;
  EXPECT_EQ(zor::DbfAppendRecord(table_, " new."), 1);
  ASSERT_EQ(WaitQuestion::askedAt.size(), 1u);
  // The question comes once the patience is used up and within 100 ms after it, by the headless
  // clock, so the test itself need not wait that long.
  EXPECT_GE(WaitQuestion::askedAt[0], core::kLockPatienceMs);
  EXPECT_LT(WaitQuestion::askedAt[0], core::kLockPatienceMs + 100);
  EXPECT_EQ(ReadFile(path_), old);
  // Waiting on, as the other station lets go: the record is stored.
  WaitQuestion::askedAt.clear();
  WaitQuestion::release = true;
  EXPECT_EQ(zor::DbfAppendRecord(table_, " new."), 0);
  EXPECT_EQ(WaitQuestion::askedAt.size(), 1u);
  EXPECT_EQ(ReadFile(path_), Today(Database({" one.", " new."})));
  // The key typed while the station waited is kept for what comes next.
  ASSERT_TRUE(pc::KeyWaiting());
  EXPECT_EQ(pc::WaitKey(), pc::key::Ascii('x'));
}

TEST_F(SharedDbfTest, WithoutAQuestionTheWaitIsForTheOtherStationsChangeToEnd) {
  Open(Database({" one."}));
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    zor::DbfTable other;
    // The child reports through the pipe whether it got the hold, so that the parent does not
    // start its append too early.
    int ok = zor::DbfOpen(path_, kLayout, zor::DbfAccess::kReadWrite, other) ==
                         zor::DbfOpenResult::kOk &&
                     zor::DbfHoldForChange(other) == zor::DbfHold::kHeld
                 ? 1
                 : 0;
    ::write(ready[1], &ok, sizeof ok);
    ::usleep(200 * 1000);
    // The child appends under its own hold, which must not shut out its own changes, and lets go
    // only afterwards.
    ok = zor::DbfAppendRecord(other, " kid.") == 0 ? 0 : 1;
    zor::DbfEndHold(other);
    ::_exit(ok);
  }
  int held = 0;
  // Blocks until the child has the hold; from then on the parent's append meets a database that is
  // taken.
  ASSERT_EQ(::read(ready[0], &held, sizeof held), static_cast<ssize_t>(sizeof held));
  ASSERT_EQ(held, 1);
  // No question is set on this table, so the append simply waits. The order of the records below
  // shows it: " dad." comes after " kid.", and neither overwrites the other.
  EXPECT_EQ(zor::DbfAppendRecord(table_, " dad."), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(ReadFile(path_), Today(Database({" one.", " kid.", " dad."})));
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST_F(DbfTableTest, PackingInAFolderWithADotPutsItsFilesBesideTheDatabase) {
  const fs::path folder = folder_.path / "base.v2";
  fs::create_directory(folder);
  // The file has no extension but its folder has a dot. Cutting the whole path at its last dot
  // would put the backup beside the folder, as "base.bak".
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
  static inline int failAt = 0;
  static inline int calls = 0;
  static inline std::string path, backup, old, packed;
  static inline bool alwaysWhole = true;

  static bool Fail() {
    std::string now = ReadFile(path);
    // Looked at before each call, so every state between two steps is seen: the database must be
    // the old or the packed file in full, or else the backup must be the old one. If the program
    // ended there, the records could still be found.
    if (now != old && now != packed && ReadFile(backup) != old) {
      alwaysWhole = false;
    }
    return ++calls == failAt;
  }
  static int Open(const char* p, int flags, mode_t mode) {
    return Fail() ? -1 : zor::RealDbfFileOps().open(p, flags, mode);
  }
  static ssize_t Write(int fd, const void* d, std::size_t n, off_t at) {
    return Fail() ? -1 : ::pwrite(fd, d, n, at);
  }
  static int Sync(int fd) { return Fail() ? -1 : ::fdatasync(fd); }
  static int Truncate(int fd, off_t n) { return Fail() ? -1 : ::ftruncate(fd, n); }
  static int Close(int fd) {
    // The file is really closed even when a failure is reported, so the rounds do not pile up open
    // descriptors.
    int r = ::close(fd);
    return Fail() ? -1 : r;
  }
  static int Remove(const char* p) { return Fail() ? -1 : std::remove(p); }
  static int Link(const char* a, const char* b) { return Fail() ? -1 : ::link(a, b); }
  static int Rename(const char* a, const char* b) { return Fail() ? -1 : std::rename(a, b); }
  // Locking goes to the real functions and is not counted among the calls that can fail.
  static constexpr zor::DbfFileOps kOps = {Open,   Write, Sync,   Truncate,       Close,
                                           Remove, Link,  Rename, core::LockFile, core::UnlockFile};
};

TEST_F(DbfTableTest, APackThatFailsAtAnyStepLeavesTheOldFile) {
  const std::string old = Database({" one.", "*two.", " six."});
  Injector::path = path_;
  Injector::backup = (folder_.path / "tyatest.bak").string();
  Injector::old = old;
  Injector::packed = Today(Database({" one.", " six."}));
  // A backup is there from the start, so that replacing an older one is among the steps that fail.
  WriteFile(Injector::backup, "an older backup");
  zor::SetDbfFileOps(&Injector::kOps);

  int failures = 0;
  for (int k = 1;; ++k) {
    Open(old);
    // Set back after the opening, so that only the pack's own calls are numbered. The opening
    // itself cannot fail, as the count has already passed the old failAt.
    Injector::calls = 0;
    Injector::failAt = k;
    int result = zor::DbfPack(table_, path_);
    // Fewer than k calls were made, so no failure happened and every step has had its turn: this
    // is the way out of the loop.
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
    // A failed pack must leave the table usable too: it still counts three records and reads the
    // last one from the old file.
    EXPECT_EQ(table_.header.recordCount, 3u) << "call " << k;
    char buffer[kRecordLength];
    ASSERT_EQ(zor::DbfReadRecord(table_, buffer, 2), 0) << "call " << k;
    EXPECT_EQ(std::string(buffer, kRecordLength), " six.") << "call " << k;
    // The half-made new file has to be cleared away, whichever step failed.
    EXPECT_FALSE(fs::exists(folder_.path / "tyatest.$$$")) << "call " << k;
    zor::DbfClose(table_);
  }
  // Creating, three writes (header, live run, marker), the new header, sync and the rename
  // can each fail; a backup that cannot be linked is renamed, and then that rename can fail.
  EXPECT_GE(failures, 8);
  EXPECT_TRUE(Injector::alwaysWhole);
}

TEST_F(DbfTableTest, CountsAndPositionsBeyondSixteenBits) {
  // Beyond 65535: a count kept in 16 bits would come out as 70000 - 65536 = 4464.
  constexpr std::uint32_t kCount = 70000;
  std::string bytes = Database({});
  bytes.pop_back();
  for (std::uint32_t i = 0; i < kCount; ++i) {
    char r[kRecordLength + 1];
    // The text is the record's number modulo 10000, so a record tells where it came from: number
    // 69999 reads " 9999".
    std::snprintf(r, sizeof r, " %04u", i % 10000);
    bytes.append(r, kRecordLength);
  }
  bytes.push_back('\x1A');
  // 70000 is 0x11170, stored as 70 11 01 00; the third byte is needed here.
  for (int i = 0; i < 4; ++i) {
    bytes[4 + i] = static_cast<char>(kCount >> (8 * i));
  }
  Open(bytes);
  EXPECT_EQ(table_.header.recordCount, kCount);
  char buffer[kRecordLength];
  // The last record starts at 65 + 69999 * 5 = 350060, a position that does not fit into 16 bits
  // either.
  ASSERT_EQ(zor::DbfReadRecord(table_, buffer, kCount - 1), 0);
  EXPECT_EQ(std::string(buffer, kRecordLength), " 9999");
  ASSERT_EQ(zor::DbfMarkDeleted(table_, kCount - 1), 0);
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 3), 0);
  ASSERT_EQ(zor::DbfPack(table_, path_), 0);
  EXPECT_EQ(table_.header.recordCount, kCount - 2);
  // With record 3 gone, the one that was number 4 has moved into its place.
  ASSERT_EQ(zor::DbfReadRecord(table_, buffer, 3), 0);
  EXPECT_EQ(std::string(buffer, kRecordLength), " 0004");
  EXPECT_EQ(ReadFile(path_).size(), bytes.size() - 2 * kRecordLength);
}

}  // namespace
