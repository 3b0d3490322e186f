/*
 * Checks the record log from its bytes up to its files. The first tests build a log in memory with
 * SampleLog, then cut, damage or scramble it and compare what ParseLog still returns with the
 * whole log: the reading must stop at the first bad record and keep those before it. The LogFolder
 * tests work on real files in a temporary folder and cover naming, locking, failed writes, cutting
 * and renaming. They replace the file operations only to make a write fail, and TearDown puts the
 * real ones back.
 */
#include "core/journal/record_log.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "tests/support/planted_link.h"
#include "tests/support/temp_folder.h"

namespace {

// Must be exactly core::kLogMagicSize bytes long, since the tests count the first record from that
// offset.
constexpr std::string_view kMagic = "TEST-LG1";

std::vector<std::uint8_t> Bytes(std::string_view s) {
  return {s.begin(), s.end()};
}

// A log of `n` records whose payloads say their number, as bytes.
std::vector<std::uint8_t> SampleLog(int n) {
  std::vector<std::uint8_t> log = Bytes(kMagic);
  for (int i = 0; i < n; ++i) {
    // Each payload is one byte longer than the one before, from 8 bytes for record 0 to 11 for
    // "record 3xxx", so a reader that loses its place cannot match by chance of equal lengths.
    std::string payload =
        "record " + std::to_string(i) + std::string(static_cast<std::size_t>(i), 'x');
    std::vector<std::uint8_t> frame =
        core::FrameLogRecord(static_cast<std::uint8_t>(i + 1), Bytes(payload));
    log.insert(log.end(), frame.begin(), frame.end());
  }
  return log;
}

// Every record of `got` is the record of the same place in `whole`.
void ExpectPrefix(const core::LogContents& got, const core::LogContents& whole) {
  // Guards the indexing below, but a failure returns only from this helper and the calling test
  // goes on.
  ASSERT_LE(got.records.size(), whole.records.size());
  for (std::size_t i = 0; i < got.records.size(); ++i) {
    EXPECT_EQ(got.records[i].type, whole.records[i].type) << i;
    EXPECT_EQ(got.records[i].payload, whole.records[i].payload) << i;
  }
}

core::LogContents ReadBack(const core::RecordLog& log) {
  std::vector<std::uint8_t> bytes;
  EXPECT_TRUE(core::ReadLog(log, bytes));
  return core::ParseLog(bytes, kMagic);
}

class LogFolder : public ::testing::Test {
 protected:
  // Runs after a failed ASSERT as well, so operations that a test replaced cannot reach the next
  // one.
  void TearDown() override { core::SetLogFileOps(nullptr); }
  testsupport::WorkInTempFolder folder_;
};

TEST(RecordLog, Crc32IsTheCommonOne) {
  // The customary check value of CRC-32, taken over the nine digits.
  EXPECT_EQ(core::Crc32(Bytes("123456789")), 0xCBF43926U);
  EXPECT_EQ(core::Crc32({}), 0U);
}

TEST(RecordLog, WholeLogReadsBackEveryRecord) {
  const std::vector<std::uint8_t> log = SampleLog(5);
  const core::LogContents c = core::ParseLog(log, kMagic);
  EXPECT_TRUE(c.layoutKnown);
  EXPECT_FALSE(c.tailDropped);
  EXPECT_EQ(c.wholeBytes, log.size());
  ASSERT_EQ(c.records.size(), 5U);
  EXPECT_EQ(c.records[3].type, 4);
  EXPECT_EQ(c.records[3].payload, Bytes("record 3xxx"));
}

TEST(RecordLog, AnotherMagicIsAnotherLayout) {
  std::vector<std::uint8_t> log = SampleLog(2);
  // Changes the last byte of the magic, so a comparison of only its beginning would be caught.
  log[7] ^= 1;
  EXPECT_FALSE(core::ParseLog(log, kMagic).layoutKnown);
  EXPECT_FALSE(core::ParseLog(Bytes("TEST"), kMagic).layoutKnown);
  // The magic alone is a valid log without records, unlike the four bytes above, which are too
  // short to hold it.
  EXPECT_TRUE(core::ParseLog(Bytes(kMagic), kMagic).records.empty());
}

// Cut at every length: the whole records before the cut survive, the torn one goes.
TEST(RecordLog, TruncatedLogKeepsTheWholeRecords) {
  const std::vector<std::uint8_t> log = SampleLog(6);
  const core::LogContents whole = core::ParseLog(log, kMagic);
  std::size_t expected = 0;
  // Where the last whole record before the cut ends, while `expected` counts those records. Both
  // start right after the magic, with no record.
  std::size_t recordEnd = core::kLogMagicSize;
  for (std::size_t len = core::kLogMagicSize; len <= log.size(); ++len) {
    // The cut moves by one byte at a time and a record is longer than that, so at most one more
    // becomes whole in each step.
    if (expected < whole.records.size() &&
        len >= recordEnd + whole.records[expected].payload.size() + core::kLogFrameSize) {
      recordEnd += whole.records[expected].payload.size() + core::kLogFrameSize;
      ++expected;
    }
    const core::LogContents c = core::ParseLog(std::span(log).first(len), kMagic);
    ASSERT_EQ(c.records.size(), expected) << "cut at " << len;
    EXPECT_EQ(c.wholeBytes, recordEnd) << len;
    // A cut exactly between two records loses nothing and must not be reported as a torn tail.
    EXPECT_EQ(c.tailDropped, len != recordEnd) << len;
    ExpectPrefix(c, whole);
  }
}

// Any one byte changed: the records before its record survive, none after it.
TEST(RecordLog, DamagedRecordEndsTheReading) {
  const std::vector<std::uint8_t> log = SampleLog(4);
  const core::LogContents whole = core::ParseLog(log, kMagic);
  // The index of the record that holds byte `at`, which is also the number of records expected to
  // survive the damage.
  std::size_t record = 0;
  std::size_t recordEnd =
      core::kLogMagicSize + whole.records[0].payload.size() + core::kLogFrameSize;
  for (std::size_t at = core::kLogMagicSize; at < log.size(); ++at) {
    if (at >= recordEnd) {
      ++record;
      recordEnd += whole.records[record].payload.size() + core::kLogFrameSize;
    }
    // None of the masks is zero, so the byte really changes: its lowest bit, its highest bit or
    // all eight.
    for (const int flip : {0x01, 0x80, 0xFF}) {
      std::vector<std::uint8_t> damaged = log;
      damaged[at] = static_cast<std::uint8_t>(damaged[at] ^ flip);
      const core::LogContents c = core::ParseLog(damaged, kMagic);
      ASSERT_EQ(c.records.size(), record) << "byte " << at << " ^ " << flip;
      EXPECT_TRUE(c.tailDropped);
      ExpectPrefix(c, whole);
    }
  }
}

TEST(RecordLog, RandomBytesNeverCrashTheReader) {
  // A fixed seed, so a failing round comes back on the next run.
  std::mt19937 random(12);
  const std::vector<std::uint8_t> log = SampleLog(8);
  const core::LogContents whole = core::ParseLog(log, kMagic);
  for (int round = 0; round < 3000; ++round) {
    std::vector<std::uint8_t> bytes = log;
    // Gives sizes from the bare magic up to 39 bytes more than the log; the added bytes are zeros.
    // The magic is never cut or changed, so the reader always gets as far as the records.
    bytes.resize(core::kLogMagicSize + random() % (log.size() - core::kLogMagicSize + 40));
    const int changes = static_cast<int>(random() % 6);
    // The size check also keeps the remainder below from dividing by zero when only the magic is
    // left.
    for (int k = 0; k < changes && bytes.size() > core::kLogMagicSize; ++k) {
      const std::size_t at = core::kLogMagicSize + random() % (bytes.size() - core::kLogMagicSize);
      bytes[at] = static_cast<std::uint8_t>(random());
    }
    const core::LogContents c = core::ParseLog(bytes, kMagic);
    ASSERT_LE(c.wholeBytes, bytes.size());
    ExpectPrefix(c, whole);
  }
}

TEST(RecordLog, PayloadFieldsReadBackInOrder) {
  core::PayloadWriter w;
  w.U8(7);
  w.U16(0xBEEF);
  w.U32(0x12345678);
  w.U64(0x1122334455667788ULL);
  w.Text("Иванов");
  // Longer than a one-byte length could say, so a Blob must store its length wider than that.
  w.Blob(std::string(300, 'z'));
  core::PayloadReader r{w.bytes};
  EXPECT_EQ(r.U8(), 7);
  EXPECT_EQ(r.U16(), 0xBEEF);
  EXPECT_EQ(r.U32(), 0x12345678U);
  EXPECT_EQ(r.U64(), 0x1122334455667788ULL);
  EXPECT_EQ(r.Text(), "Иванов");
  EXPECT_EQ(r.Blob(), std::string(300, 'z'));
  EXPECT_TRUE(r.Done());
  // Reading past the end gives zero and clears `ok`, so a caller may read all the fields first and
  // check once.
  EXPECT_EQ(r.U8(), 0);
  EXPECT_FALSE(r.ok);
}

TEST(RecordLog, LengthPastTheEndIsRefused) {
  // The first byte says that five bytes of text follow, but there are only two.
  const std::vector<std::uint8_t> bytes = {5, 'a', 'b'};
  core::PayloadReader r{bytes};
  EXPECT_EQ(r.Text(), "");
  EXPECT_FALSE(r.ok);
}

TEST_F(LogFolder, RecordsWrittenAreReadBack) {
  core::RecordLog log;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, log));
  EXPECT_EQ(log.path, "run.jnl");
  ASSERT_TRUE(core::AppendLog(log, 1, Bytes("one")));
  ASSERT_TRUE(core::AppendLog(log, 2, Bytes("two")));
  const core::LogContents c = ReadBack(log);
  ASSERT_EQ(c.records.size(), 2U);
  EXPECT_EQ(c.records[1].payload, Bytes("two"));
  core::CloseLog(log);
}

// One process's log is refused to every other open of it, until it is closed.
TEST_F(LogFolder, HeldLogIsBusyForOthers) {
  core::RecordLog held;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, held));
  core::RecordLog other;
  // The log is refused even within the process that holds it, so the test needs no second process.
  EXPECT_EQ(core::OpenLog("run.jnl", other), core::LogOpen::kBusy);
  core::RecordLog second;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, second));
  EXPECT_EQ(second.path, "run-2.jnl");
  core::CloseLog(held);
  EXPECT_EQ(core::OpenLog("run.jnl", other), core::LogOpen::kOpened);
  // `held` was closed above and is used again here; a missing file is a failure, not a busy log.
  EXPECT_EQ(core::OpenLog("none.jnl", held), core::LogOpen::kFailed);
  core::CloseLog(other);
  core::CloseLog(second);
}

// Another user's link in place of a journal, leading to a journal-like file: a new journal
// takes the next name, and the search for interrupted ones leaves the link unread.
TEST_F(LogFolder, ALinkInPlaceOfAJournalIsNeverOpened) {
  // The link's target is a readable journal, so following the link would show up as one more
  // interrupted run.
  const std::vector<std::uint8_t> bytes = SampleLog(3);
  const testsupport::PlantedLink planted(folder_.folder.path / "run.jnl",
                                         std::string(bytes.begin(), bytes.end()));
  core::RecordLog created;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, created));
  EXPECT_EQ(created.path, "run-2.jnl");
  ASSERT_TRUE(core::AppendLog(created, 1, Bytes("one")));
  core::CloseLog(created);
  std::vector<core::InterruptedLog> left = core::TakeInterruptedLogs("run", "jnl");
  ASSERT_EQ(left.size(), 1U);
  EXPECT_EQ(left[0].log.path, "run-2.jnl");
  core::CloseLog(left[0].log);
  EXPECT_TRUE(planted.StillALink());
  planted.ExpectTargetUnchanged();
}

// A write that stops halfway leaves no torn record behind to hide the next ones.
TEST_F(LogFolder, FailedAppendIsTakenOffAgain) {
  core::RecordLog log;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, log));
  ASSERT_TRUE(core::AppendLog(log, 1, Bytes("kept")));
  // Writes half of what it is asked for until four bytes or fewer remain, then reports a full
  // disk. If the writer goes on with the rest, 40 bytes shrink to 20, 10, 5 and 3, and the last
  // call fails. Static, so it outlives the pointer given to SetLogFileOps.
  static const core::LogFileOps halfway = {
      .write = [](int fd, const void* data, std::size_t size) -> ssize_t {
        if (size > 4) {
          return ::write(fd, data, size / 2);
        }
        errno = ENOSPC;
        return -1;
      },
      .datasync = ::fdatasync,
  };
  core::SetLogFileOps(&halfway);
  EXPECT_FALSE(core::AppendLog(log, 2, Bytes("lost")));
  core::SetLogFileOps(nullptr);
  ASSERT_TRUE(core::AppendLog(log, 3, Bytes("after")));
  const core::LogContents c = ReadBack(log);
  // Had the half-written record stayed in the file, the reader would stop there and "after" would
  // be lost.
  EXPECT_FALSE(c.tailDropped);
  ASSERT_EQ(c.records.size(), 2U);
  EXPECT_EQ(c.records[1].payload, Bytes("after"));
  core::CloseLog(log);
}

TEST_F(LogFolder, CutDropsTheTornTail) {
  core::RecordLog log;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, log));
  ASSERT_TRUE(core::AppendLog(log, 1, Bytes("kept")));
  const std::vector<std::uint8_t> torn = core::FrameLogRecord(2, Bytes("torn record"));
  // Goes past AppendLog, straight to the descriptor, to leave the first five bytes of a longer
  // record as a crash would.
  ASSERT_EQ(::write(log.fd, torn.data(), 5), 5);
  core::LogContents c = ReadBack(log);
  ASSERT_TRUE(c.tailDropped);
  // The cut must come before the next append, or the new record would lie behind the torn bytes
  // where the reader does not reach it.
  ASSERT_TRUE(core::CutLog(log, c.wholeBytes));
  ASSERT_TRUE(core::AppendLog(log, 3, Bytes("next")));
  c = ReadBack(log);
  EXPECT_FALSE(c.tailDropped);
  ASSERT_EQ(c.records.size(), 2U);
  EXPECT_EQ(c.records[1].payload, Bytes("next"));
  core::CloseLog(log);
}

TEST_F(LogFolder, RenameNeverReplacesAFile) {
  std::ofstream("aside.jnl") << "someone else's";
  core::RecordLog log;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, log));
  // "aside.jnl" is taken, so the log gets the next free number, as CreateLog does.
  ASSERT_TRUE(core::RenameLog(log, "aside", "jnl"));
  EXPECT_EQ(log.path, "aside-2.jnl");
  EXPECT_FALSE(std::filesystem::exists("run.jnl"));
  std::ifstream in("aside.jnl");
  std::string text;
  std::getline(in, text);
  EXPECT_EQ(text, "someone else's");
  core::CloseLog(log);
}

TEST_F(LogFolder, FindsOnlyItsOwnNames) {
  for (const char* name : {"run.jnl", "run-2.jnl", "run-12.jnl", "run-x.jnl", "run-.jnl",
                           "run-aside-20261213-120000.jnl", "runner.jnl", "run.jnl.bak"}) {
    std::ofstream(name) << "x";
  }
  // The order is by characters, not by numbers: "run-12" comes before "run-2", and both before
  // "run.jnl", since '-' sorts before '.'.
  EXPECT_EQ(core::FindLogs("run", "jnl"),
            (std::vector<std::string>{"run-12.jnl", "run-2.jnl", "run.jnl"}));
  std::filesystem::create_directory("sub");
  std::ofstream("sub/run.jnl") << "x";
  // The folder in the base name is searched and stays in the result, so the path can be opened as
  // it is.
  EXPECT_EQ(core::FindLogs("sub/run", "jnl"), std::vector<std::string>{"sub/run.jnl"});
}

TEST_F(LogFolder, RemovedLogIsGone) {
  core::RecordLog log;
  ASSERT_TRUE(core::CreateLog("run", "jnl", kMagic, log));
  EXPECT_TRUE(core::RemoveLog(log));
  // The descriptor is given up together with the file, so the object no longer refers to an open
  // log.
  EXPECT_EQ(log.fd, -1);
  EXPECT_FALSE(std::filesystem::exists("run.jnl"));
}

}  // namespace
