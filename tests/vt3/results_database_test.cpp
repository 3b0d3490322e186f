/*
 * Appends results to Vt3.dbf in a temporary folder and compares the file byte for byte with a
 * table that the helpers build independently. Header, Descriptor and the two record constants give
 * the expected layout, and damaged inputs are made by changing single bytes of it. headless::Run
 * turns a fatal end of the program into a status number, and gives -1 when the code simply
 * returns. The failure tests pair that status with a check that the file still holds what it held
 * before. The last tests decode records and let a second holder of the file lock delay an append.
 */
#include "vt3/flow/results_database.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "core/files/file_lock.h"
#include "core/records/vt3_results.h"
#include "platform/base/cp866.h"
#include "screen_support.h"
#include "tests/support/files.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"

namespace {

vt3::TestRun SampleRun() {
  // In the record the year 75 becomes "  1975", six wide, and the scores become "13", " 8" and "
  // 4", right-aligned in two places each.
  vt3::TestRun run;
  run.respondent.surname = pc::ToCp866("ИВАНОВ");
  run.respondent.firstName = pc::ToCp866("ПЕТР");
  run.respondent.patronymic = pc::ToCp866("СЕРГЕЕВИЧ");
  run.respondent.workplace = pc::ToCp866("ЗАВОД N5");
  run.respondent.respondentSex = vt3::kMale;
  run.respondent.birthYear = 75;
  run.scores = {13, 8, 4};
  return run;
}

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// One 32-byte field descriptor, with the name padded by zero bytes. The offset does not count the
// deletion flag that opens a record, so YEAR at offset 65 is found at byte 66 of the record.
std::string Descriptor(const char* name, char type, int offset, int length) {
  std::string d(32, '\0');
  d.replace(0, std::string(name).size(), name);
  d[11] = type;
  d[12] = static_cast<char>(offset);
  d[16] = static_cast<char>(length);
  return d;
}

// The header as this program writes it on 13 December 2026 (the headless clock).
std::string Header(int records) {
  std::string h = Bytes({3, 126, 12, 13});
  // The record count in 32 bits, low byte first.
  h += Bytes({records & 0xFF, (records >> 8) & 0xFF, (records >> 16) & 0xFF, records >> 24});
  // Two lengths, low byte first: 0x0141 is 321, the header with 32 bytes, nine descriptors of 32
  // and the closing 0x0D; 0x4E is 78, one record.
  h += Bytes({0x41, 0x01, 0x4E, 0x00});
  h += std::string(17, '\0');
  h += '\x26';  // code page 866
  h += std::string(2, '\0');
  // NAME receives the surname and FAM the first name, as the order in kRecord shows. Swapping them
  // to suit their names would break the match with existing tables.
  h += Descriptor("NAME", 'C', 0, 16);
  h += Descriptor("FAM", 'C', 16, 16);
  h += Descriptor("OTS", 'C', 32, 16);
  h += Descriptor("WORK", 'C', 48, 16);
  h += Descriptor("SEX", 'C', 64, 1);
  h += Descriptor("YEAR", 'N', 65, 6);
  h += Descriptor("ENTRO", 'N', 71, 2);
  h += Descriptor("NEYRO", 'N', 73, 2);
  h += Descriptor("DOSTO", 'N', 75, 2);
  h += '\x0D';
  return h;
}

// The texts are converted to CP866, where each letter is one byte, so the columns typed here are
// also the byte positions. The leading space is the deletion flag of a live record.
const std::string kRecord =
    " " +
    pc::ToCp866("ИВАНОВ          ПЕТР            СЕРГЕЕВИЧ       ЗАВОД N5        М  197513 8 4");
const std::string kSecond =
    " " +
    pc::ToCp866("СИДОРОВА        АННА                            ШКОЛА           Ж  200124 0 9");

class ResultsDatabaseTest : public ::testing::Test {
 protected:
  void SetUp() override { vt3test::Start(headless::Script()); }
  testsupport::WorkInTempFolder dir;
};

TEST_F(ResultsDatabaseTest, FirstAndSecondRunByteForByte) {
  // One flag byte, four texts of 16, one byte for the sex, six for the year and three scores of
  // two make 78. A miscounted space in the literal is caught here, before any file is compared.
  ASSERT_EQ(kRecord.size(), 78u);
  vt3::AppendResult(dir.Prefix(), SampleRun());
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"), Header(1) + kRecord + "\x1A");

  vt3::TestRun second;
  second.respondent.surname = pc::ToCp866("СИДОРОВА");
  second.respondent.firstName = pc::ToCp866("АННА");
  second.respondent.workplace = pc::ToCp866("ШКОЛА");
  second.respondent.respondentSex = vt3::kFemale;
  second.respondent.birthYear = 101;  // 2001
  second.scores = {24, 0, 9};
  // The second append writes over the old 0x1A, puts a new one at the end and raises the count, so
  // the file grows by exactly 78 bytes, from 400 to 478.
  vt3::AppendResult(dir.Prefix(), second);
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"),
            Header(2) + kRecord + kSecond + "\x1A");
}

TEST_F(ResultsDatabaseTest, CountBeyond65535IsKeptWhole) {
  // A table that claims 70000 records: the next one is number 70001, written in 32 bits.
  const int count = 70000;
  // 70000 does not fit in 16 bits, which would keep only 4464. The file also has no end marker, so
  // the place of the new record, 321 + 70000 * 78 = 5460321, has to be right without one.
  std::string file = Header(count) + std::string(static_cast<std::size_t>(count) * 78, ' ');
  testsupport::WriteFile(dir.folder.path / "Vt3.dbf", file);
  vt3::AppendResult(dir.Prefix(), SampleRun());
  std::string after = testsupport::ReadFile(dir.folder.path / "Vt3.dbf");
  EXPECT_EQ(after.substr(0, 321), Header(count + 1));
  EXPECT_EQ(after.substr(321 + static_cast<std::size_t>(count) * 78), kRecord + "\x1A");
}

TEST_F(ResultsDatabaseTest, DamagedFilesEndWithTheIoErrorAndStayUntouched) {
  std::string good = Header(1) + kRecord + "\x1A";
  std::string manyFields = Header(1);
  manyFields[8] = static_cast<char>(0xFF);  // header length 65535: descriptors beyond the end
  manyFields[9] = static_cast<char>(0xFF);
  std::string endless(32, '\0');
  // Claims a header of 32767 bytes, while the 80 descriptors that follow have no closing 0x0D and
  // end after 2592 bytes.
  endless[8] = static_cast<char>(0xFF);
  endless[9] = static_cast<char>(0x7F);
  for (int i = 0; i < 80; ++i) endless += Descriptor("F", 'C', 0, 1);
  std::string shortCount = good;
  // Five records would need 321 + 5 * 78 = 711 bytes, and the file has 400.
  shortCount[4] = 5;  // five records claimed, one there
  std::string otherLayout = good;
  // The first descriptor starts at byte 32 and keeps its length at byte 16 within it.
  otherLayout[32 + 16] = 20;  // NAME 20 long
  const std::string cases[] = {"\x03\x7E", manyFields, endless, shortCount, otherLayout};
  int i = 0;
  for (const std::string& bytes : cases) {
    testsupport::WriteFile(dir.folder.path / "Vt3.dbf", bytes);
    int status = headless::Run([&] { vt3::AppendResult(dir.Prefix(), SampleRun()); });
    // A table that cannot be read as expected ends with 100; a failed write, in the tests below,
    // ends with 101.
    EXPECT_EQ(status, 100) << "case " << i;
    EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"), bytes) << "case " << i;
    ++i;
  }
}

// An empty file is one that a station has just made and not yet given its header, or one left
// so by a run that could not write it: it is made a table, and takes the record.
TEST_F(ResultsDatabaseTest, AnEmptyFileIsANewTable) {
  testsupport::WriteFile(dir.folder.path / "Vt3.dbf", "");
  vt3::AppendResult(dir.Prefix(), SampleRun());
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"), Header(1) + kRecord + "\x1A");
}

TEST_F(ResultsDatabaseTest, AnAppendThatRunsOutOfRoomLeavesTheFileAsItWas) {
  const std::string old = Header(1) + kRecord + "\x1A";
  // Room for none up to all but the last byte of the new record and its end marker.
  for (std::size_t room = 0; room < kRecord.size(); ++room) {
    testsupport::WriteFile(dir.folder.path / "Vt3.dbf", old);
    int status = 0;
    {
      testdisk::FileSizeLimit limit(old.size() + room);
      status = headless::Run([&] { vt3::AppendResult(dir.Prefix(), SampleRun()); });
    }
    EXPECT_EQ(status, 101) << "room " << room;
    EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"), old) << "room " << room;
  }
}

TEST_F(ResultsDatabaseTest, AFileThatCouldNotBeMadeWholeIsLeftEmpty) {
  // A file begun on a full disk would make every later run fail on a damaged table; an empty
  // one is made anew by the next.
  for (const rlim_t room : {0, 100, 321, 398}) {
    int status = 0;
    {
      testdisk::FileSizeLimit limit(room);
      status = headless::Run([&] { vt3::AppendResult(dir.Prefix(), SampleRun()); });
    }
    EXPECT_EQ(status, 101) << "room " << room;
    EXPECT_EQ(testsupport::TryReadFile(dir.folder.path / "Vt3.dbf"), "") << "room " << room;
  }
  // With the limit gone, the empty file left behind must become a normal table.
  vt3::AppendResult(dir.Prefix(), SampleRun());
  EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"), Header(1) + kRecord + "\x1A");
}

TEST_F(ResultsDatabaseTest, AFullDiskLeavesTheTableAsItWas) {
  testdisk::SmallDisk disk(64 << 10);
  if (!disk.mounted()) {
    GTEST_SKIP() << disk.why();
  }
  // The table ends a few bytes before a page ends, so the new record runs into the full disk.
  std::string old = Header(0);
  while ((old.size() + 1 + kRecord.size()) % 4096 != 2) old += kRecord;
  const int count = static_cast<int>((old.size() - 321) / kRecord.size());
  // The number of records is known only after the loop, so the header is replaced then; its length
  // does not change.
  old.replace(0, 321, Header(count));
  old += "\x1A";
  const std::string path = disk.path() + "/Vt3.dbf";
  testsupport::WriteFile(path, old);
  disk.Fill();
  const int status = headless::Run([&] { vt3::AppendResult(disk.path() + "/", SampleRun()); });
  EXPECT_EQ(status, 101);
  EXPECT_EQ(testsupport::ReadFile(path), old);
}

TEST_F(ResultsDatabaseTest, ReadOnlyDirectoryIsAccessDenied) {
  // Permission bits do not hold root back, so the append would succeed there.
  if (geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  std::filesystem::permissions(
      dir.folder.path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  int status = headless::Run([&] { vt3::AppendResult(dir.Prefix(), SampleRun()); });
  // Given back before the check, since without write permission nothing inside the folder could be
  // deleted.
  std::filesystem::permissions(dir.folder.path, std::filesystem::perms::owner_all);
  EXPECT_EQ(status, 5);
}

TEST_F(ResultsDatabaseTest, MissingDirectoryIsPathNotFound) {
  int status = headless::Run([&] { vt3::AppendResult(dir.Prefix() + "none/", SampleRun()); });
  EXPECT_EQ(status, 3);
  // The append must not create the missing folder on its own.
  EXPECT_FALSE(std::filesystem::exists(dir.folder.path / "none"));
}

}  // namespace

namespace {

TEST(ResultsReadBack, ARecordGivesBackWhatWasWritten) {
  vt3::TestRun run;
  // Zero means that every field was accepted. The padding is dropped again, so the blank
  // patronymic comes back as an empty string.
  ASSERT_EQ(vt3::DecodeResultRecord(kSecond, run), 0);
  EXPECT_EQ(run.respondent.surname, pc::ToCp866("СИДОРОВА"));
  EXPECT_EQ(run.respondent.firstName, pc::ToCp866("АННА"));
  EXPECT_EQ(run.respondent.patronymic, "");
  EXPECT_EQ(run.respondent.workplace, pc::ToCp866("ШКОЛА"));
  EXPECT_EQ(run.respondent.respondentSex, vt3::kFemale);
  EXPECT_EQ(run.respondent.birthYear, 101);
  EXPECT_EQ(run.scores.extraversion, 24);
  EXPECT_EQ(run.scores.neuroticism, 0);
  EXPECT_EQ(run.scores.lie, 9);
  // The head is judged without the closing 0x0D, on 32 + 9 * 32 = 320 bytes.
  EXPECT_TRUE(vt3::IsResultTableHead(Header(2).substr(0, 320)));
}

TEST(ResultsReadBack, AFieldThatVt3NeverWritesIsNamedByItsNumber) {
  struct Case {
    std::size_t at;  // in the record, the deletion flag at 0
    const char* bytes;
    int field;
  };
  // The bounds show in pairs: 25 is refused for extraversion where the test above reads 24, and 10
  // is refused for the last score where 9 passes. A year may carry leading zeros but may not be
  // blank.
  const Case cases[] = {
      {65, "X", 5},  {66, "  19x5", 6}, {66, "      ", 6}, {72, "25", 7},
      {74, "-1", 8}, {76, "10", 9},     {76, " 9", 0},     {66, "002026", 0},
  };
  for (const Case& c : cases) {
    std::string record = kRecord;
    record.replace(c.at, std::string(c.bytes).size(), c.bytes);
    vt3::TestRun run;
    EXPECT_EQ(vt3::DecodeResultRecord(record, run), c.field) << c.at << " " << c.bytes;
  }
  vt3::TestRun run;
  EXPECT_EQ(vt3::DecodeResultRecord(kRecord.substr(1), run), 1) << "a record too short";
  std::string other = Header(1).substr(0, 320);
  // YEAR is the sixth descriptor, hence 32 * 5 after the first 32 bytes; byte 11 of it is the
  // type.
  other[32 + 32 * 5 + 11] = 'C';  // YEAR as a character field
  EXPECT_FALSE(vt3::IsResultTableHead(other));
  // 288 bytes hold only eight of the nine descriptors.
  EXPECT_FALSE(vt3::IsResultTableHead(Header(1).substr(0, 288)));
}

// Another station keeps Vt3.dbf: after ten seconds the operator is asked whether to wait on.
// A yes waits on and the result is stored when the other station lets go; a no goes on without
// storing it, nothing ended.
TEST_F(ResultsDatabaseTest, AnAppendWaitsForAnotherStationAndAsks) {
  const std::string old = Header(1) + kRecord + "\x1A";
  for (const bool waitOn : {true, false}) {
    testsupport::WriteFile(dir.folder.path / "Vt3.dbf", old);
    // The lock is held through a separate open of the same file, so the append has to wait
    // although it runs in the same process.
    const int other = ::open((dir.folder.path / "Vt3.dbf").c_str(), O_RDWR);
    ASSERT_EQ(core::TryLockFile(other, core::LockKind::kExclusive), core::LockResult::kGranted);
    // The answer comes after 10.5 seconds, just behind the question that appears at ten.
    vt3test::Start(headless::Script().After(10500).Key(pc::key::Ascii(waitOn ? '+' : '-')));
    // The tick handler captures nothing and reaches these only because they are static. Their
    // initial values are set once, so each round assigns them again.
    static int s_other = -1;
    static bool s_asked = false;
    s_other = other;
    s_asked = false;
    // Let go two seconds after the question came.
    pc::SetTickHandler([] {
      static std::uint64_t askedAt = 0;
      if (!s_asked &&
          headless::Row(19).find("Vt3.dbf занят на другой станции!") != std::string::npos) {
        s_asked = true;
        askedAt = headless::NowMs();
      }
      // Setting s_other to -1 makes the release happen once.
      if (s_asked && s_other >= 0 && headless::NowMs() > askedAt + 2000) {
        core::UnlockFile(s_other);
        s_other = -1;
      }
    });
    // Starts as the opposite of the expected answer, so a run that ends before the assignment
    // fails the check.
    bool appended = !waitOn;
    const int status =
        headless::Run([&] { appended = vt3::AppendResult(dir.Prefix(), SampleRun()); });
    // Removed before the descriptor is closed, so that no later tick can act on it.
    pc::SetTickHandler(nullptr);
    EXPECT_EQ(status, -1) << "the run goes on";
    EXPECT_EQ(appended, waitOn);
    EXPECT_TRUE(s_asked);
    // The same sample is appended to a table that already holds it, hence two equal records under
    // a count of 2.
    std::string stored = Header(2);
    stored += kRecord;
    stored += kRecord;
    stored += "\x1A";
    EXPECT_EQ(testsupport::ReadFile(dir.folder.path / "Vt3.dbf"), waitOn ? stored : old);
    EXPECT_TRUE(headless::ScriptDone());
    ::close(other);
  }
}

}  // namespace
