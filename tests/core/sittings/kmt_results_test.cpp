/*
 * Checks how self-test results are encoded as fixed-width records, decoded again and appended to a
 * results file with its companion tables. Typed keys become answers through kmt::AnswerOf, the
 * answers go into a StoredResult, and the encoded record is compared byte for byte or decoded
 * back. The table tests share a fixture with a temporary folder and one table handle, which Open
 * renews before results are read. Failed appends are provoked with unsuitable files and with a
 * substituted write operation.
 */
#include "core/sittings/kmt_results.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/records/companion_items.h"
#include "core/records/companions.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

// The answers of a line of sixteen keys typed as the self-test takes them.
kmt::Answers AnswersTyped(std::string_view typed) {
  // typed must hold at least sixteen keys, because the loop runs over the answers and indexes
  // typed by the same number. A key AnswerOf refuses fails the test but still yields kNo, so the
  // caller gets a complete array.
  kmt::Answers answers{};
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const std::optional<kmt::Answer> a = kmt::AnswerOf(typed[i]);
    EXPECT_TRUE(a) << typed;
    answers[i] = a.value_or(kmt::Answer::kNo);
  }
  return answers;
}

kmt::StoredResult Sample(std::string_view typed) {
  return {std::string("Иванова Анна Петровна"_cp), "20100301", "20260514", 'w',
          AnswersTyped(typed)};
}

TEST(KmtResults, AnswersAreTakenAsTheSelfTestTakesThem) {
  const std::string accepted = "yYnNsS";
  const std::string upper = "YYNNSS";
  for (std::size_t i = 0; i < accepted.size(); ++i) {
    // The enum's values are the capital letters themselves, so 'y' and 'Y' must both give 'Y'.
    EXPECT_EQ(kmt::AnswerOf(accepted[i]), static_cast<kmt::Answer>(upper[i])) << accepted[i];
  }
  for (char refused : {'x', '\n', ' ', '+', "д"_cp[0]}) {
    EXPECT_FALSE(kmt::AnswerOf(refused)) << static_cast<int>(refused);
  }
}

// The score stored is the one the self-test shows: its points summed over the keys as typed,
// and the band the self-test picks for it.
TEST(KmtResults, TheScoreIsTheSelfTestsForTheSameAnswers) {
  struct Case {
    const char* typed;
    int score;
    int bandLow;
  };
  // Y gives 2 points, S gives 1 and N gives 0, in either case: in yyyyyyyyyyyyyysn fourteen Y and
  // one S make 14 * 2 + 1 = 29, whose band starts at 25.
  const Case cases[] = {
      {"yyyyyyyyyyyyyyyy", 32, 30}, {"nnnnnnnnnnnnnnnn", 0, 0},   {"ssssssssssssssss", 16, 14},
      {"YYYYYYYYYYYYYYYN", 30, 30}, {"yyyyyyyyyyyyyysn", 29, 25}, {"ynynynynynynynyn", 16, 14},
      {"sSnNnnnnnnnnnnyn", 4, 0},   {"yyysnnnnnnnnnnnn", 7, 6},   {"YyYyYyYyYsSsnNnN", 21, 19},
  };
  for (const Case& c : cases) {
    kmt::CommScore shown = 0;
    for (const char* k = c.typed; *k != '\0'; ++k) {
      shown = kmt::AnswerPoints(*k, shown);
    }
    const kmt::StoredResult result = Sample(c.typed);
    EXPECT_EQ(kmt::ScoreOf(result.answers), shown) << c.typed;
    EXPECT_EQ(shown, c.score) << c.typed;
    EXPECT_EQ(kmt::BandOf(kmt::ScoreOf(result.answers)).low, c.bandLow) << c.typed;
    const std::string record = kmt::EncodeResultRecord(result);
    // The score takes the last two of the record's 76 bytes. stoi skips a leading space, so a
    // one-digit score is read as well.
    EXPECT_EQ(std::stoi(record.substr(74, 2)), c.score) << c.typed;
  }
}

TEST(KmtResults, ARecordHoldsTheFieldsAtTheirPlaces) {
  const std::string record = kmt::EncodeResultRecord(Sample("yyyyyyyyyyyyysnn"));
  // Byte 0 is the deletion mark, a space while the record is live. The name's 21 bytes and 19
  // spaces fill bytes 1 to 40, then come the birth date at 41, the fill date at 49, the sex at 57,
  // the answers at 58 and the score at 74. Thirteen Y and one S give 26 + 1 = 27.
  const std::string expected = std::string(" ") + std::string("Иванова Анна Петровна"_cp) +
                               std::string(19, ' ') + "2010030120260514w" + "YYYYYYYYYYYYYSNN" +
                               "27";
  EXPECT_EQ(record, expected);
  EXPECT_EQ(record.size(), zor::DbfRecordLength(kmt::kResultFields));
  kmt::StoredResult back;
  ASSERT_EQ(kmt::DecodeResultRecord(record, back), kmt::RecordFault::kNone);
  EXPECT_EQ(back, Sample("yyyyyyyyyyyyysnn"));

  // The limits of the fields: an empty birth date comes back empty, a name of 50 characters is cut
  // to the field's 40, and a score of 1 gets a space on its left.
  kmt::StoredResult undated = Sample("nnnnnnnnnnnnnnns");
  undated.birthDate.clear();
  undated.fullName = std::string(50, 'x');
  ASSERT_EQ(kmt::DecodeResultRecord(kmt::EncodeResultRecord(undated), back),
            kmt::RecordFault::kNone);
  EXPECT_EQ(back.birthDate, "");
  EXPECT_EQ(back.fullName, std::string(40, 'x'));
  EXPECT_EQ(kmt::EncodeResultRecord(undated).substr(74, 2), " 1");
}

TEST(KmtResults, ARecordOfAnotherToolIsRefusedAtItsFirstWrongField) {
  struct Case {
    std::size_t at;
    const char* bytes;
    kmt::RecordFault fault;
  };
  // Month 13, a space inside a date and 30 February are refused as dates. A stored answer has to
  // be a capital, although y is accepted when typed. A score of 26 is a readable number but
  // differs from the 27 the answers add up to. A deletion mark at byte 0 is no fault.
  const Case cases[] = {
      {41, "20101301", kmt::RecordFault::kBirthDate},
      {41, "2010 301", kmt::RecordFault::kBirthDate},
      {49, "20260230", kmt::RecordFault::kFillDate},
      {57, "M", kmt::RecordFault::kSex},
      {58, "y", kmt::RecordFault::kAnswers},
      {73, "+", kmt::RecordFault::kAnswers},
      {74, "26", kmt::RecordFault::kScore},
      {74, "  ", kmt::RecordFault::kScore},
      {74, "2x", kmt::RecordFault::kScore},
      {0, "*", kmt::RecordFault::kNone},
  };
  const std::string good = kmt::EncodeResultRecord(Sample("yyyyyyyyyyyyysnn"));
  for (const Case& c : cases) {
    std::string record = good;
    record.replace(c.at, std::strlen(c.bytes), c.bytes);
    kmt::StoredResult back;
    EXPECT_EQ(kmt::DecodeResultRecord(record, back), c.fault) << c.at << " " << c.bytes;
  }
  kmt::StoredResult back;
  EXPECT_EQ(kmt::DecodeResultRecord(good.substr(1), back), kmt::RecordFault::kLength);
}

// Makes rows that can be told apart: items count from 1, the third value is 1000 plus the item,
// and the last flag is set only for item 10. Each key must be one AnswerOf accepts, since its
// result is dereferenced unchecked.
core::BlankCompanion Companion(std::string_view typed) {
  core::BlankCompanion blank;
  blank.id = core::NewBlankId();
  blank.started = 1'778'740'000;
  blank.finished = blank.started + 95;
  blank.station = "station-3";
  for (std::size_t i = 0; i < typed.size(); ++i) {
    const char answer = static_cast<char>(*kmt::AnswerOf(typed[i]));
    const auto item = static_cast<std::uint16_t>(i + 1);
    blank.items.push_back({item, answer, 1000U + item, 0, item == 10});
  }
  return blank;
}

// TearDown runs before the members are destroyed, so the table is closed before dir_ goes. dir_ is
// declared before path_ because path_ is built from it.
class KmtTable : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script{}); }
  void TearDown() override { zor::DbfClose(table_); }

  void Open() {
    zor::DbfClose(table_);
    ASSERT_EQ(zor::DbfOpen(path_, kmt::kResultLayout, zor::DbfAccess::kReadWrite, table_),
              zor::DbfOpenResult::kOk);
  }
  std::vector<kmt::StoredResult> Results() {
    std::vector<kmt::StoredResult> out;
    std::string record(kmt::kResultLayout.recordLength, ' ');
    for (std::uint32_t n = 0; n < zor::DbfRecordsHeld(table_); ++n) {
      EXPECT_EQ(zor::DbfReadRecord(table_, record.data(), n), 0);
      out.emplace_back();
      EXPECT_EQ(kmt::DecodeResultRecord(record, out.back()), kmt::RecordFault::kNone);
    }
    return out;
  }

  testsupport::TempFolder dir_;
  std::string path_ = dir_.Prefix() + kmt::kResultsFileName;
  zor::DbfTable table_;
};

// The first result makes the table; each result keeps its identity, times and answer rows in
// the companion tables, which a pack keeps in step as it does for zor's databases.
TEST_F(KmtTable, ResultsAreStoredWithTheirCompanionRows) {
  const std::string typed[] = {"yyyyyyyyyyyyysnn", "nnnnnnnnnnnnnnns"};
  const core::BlankCompanion blanks[] = {Companion(typed[0]), Companion(typed[1])};
  for (int i = 0; i < 2; ++i) {
    const kmt::ResultAppendOutcome outcome =
        kmt::AppendResult(path_, Sample(typed[i]), blanks[i], nullptr);
    ASSERT_EQ(outcome.result, kmt::ResultAppend::kStored) << i;
  }
  EXPECT_EQ(core::CompanionBlanksPath(path_), dir_.Prefix() + "kmttest_blanks.dbf");
  EXPECT_TRUE(std::filesystem::exists(core::CompanionItemsPath(path_)));
  const std::string file = testsupport::ReadFile(path_);
  EXPECT_EQ(static_cast<std::uint8_t>(file[zor::kDbfCodePageByte]), zor::kDbfCodePage866);
  // The first field descriptor follows the 32-byte header. The explicit length 9 is needed because
  // the name is padded with zero bytes, at which a plain literal would end.
  EXPECT_EQ(file.substr(32, 9), std::string("FIO\0\0\0\0\0\0", 9));

  Open();
  EXPECT_EQ(Results(), (std::vector<kmt::StoredResult>{Sample(typed[0]), Sample(typed[1])}));
  const std::vector<std::optional<core::BlankCompanion>> rows = core::ReadCompanions(table_);
  ASSERT_EQ(rows.size(), 2U);
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(rows[i]) << i;
    EXPECT_EQ(rows[i]->id, blanks[i].id);
    EXPECT_EQ(rows[i]->finished, blanks[i].finished);
    EXPECT_EQ(rows[i]->station, "station-3");
    EXPECT_EQ(core::ReadItems(table_, blanks[i].id), blanks[i].items) << i;
  }

  // The record is only flagged here; the pack removes it, under the hold taken for the change.
  // Record 1 then becomes record 0, and its companion row has to move with it.
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 0), 0);
  ASSERT_EQ(zor::DbfHoldForChange(table_), zor::DbfHold::kHeld);
  ASSERT_EQ(core::PackWithCompanions(table_, path_), 0);
  zor::DbfEndHold(table_);
  Open();
  EXPECT_EQ(Results(), (std::vector<kmt::StoredResult>{Sample(typed[1])}));
  const std::vector<std::optional<core::BlankCompanion>> kept = core::ReadCompanions(table_);
  ASSERT_EQ(kept.size(), 1U);
  ASSERT_TRUE(kept[0]);
  EXPECT_EQ(kept[0]->id, blanks[1].id);
  EXPECT_EQ(core::ReadItems(table_, blanks[1].id), blanks[1].items);
  EXPECT_TRUE(core::ReadItems(table_, blanks[0].id).empty());
}

// A file that is not this table is never written over; a folder that is not there is told.
TEST_F(KmtTable, AFileOfAnotherLayoutIsLeftAsItIs) {
  struct Case {
    const char* what;
    std::optional<std::string> file;
    std::string path;
    zor::DbfStep step;
    int err;
  };
  const zor::DbfField other[] = {{"NAME", 'C', 10}};
  // A layout that does not match is no system error, so err is 0 there. The case without a folder
  // has no file content, so the later comparison also proves that no file was made.
  const Case cases[] = {
      {"another table", zor::MakeEmptyDbf(other, 2026, 5, 14), path_, zor::DbfStep::kRead, 0},
      {"a short header", std::string("\x03\x7E"), path_, zor::DbfStep::kRead, 0},
      {"no folder", std::nullopt, dir_.Prefix() + "none/" + kmt::kResultsFileName,
       zor::DbfStep::kCreate, ENOENT},
  };
  for (const Case& c : cases) {
    if (c.file) testsupport::WriteFile(c.path, *c.file);
    const kmt::ResultAppendOutcome outcome =
        kmt::AppendResult(c.path, Sample("yyyyyyyyyyyyyyyy"), Companion("y"), nullptr);
    EXPECT_EQ(outcome.result, kmt::ResultAppend::kFailed) << c.what;
    EXPECT_EQ(outcome.fault.step, c.step) << c.what;
    EXPECT_EQ(outcome.fault.err, c.err) << c.what;
    EXPECT_EQ(testsupport::TryReadFile(c.path), c.file) << c.what;
    EXPECT_FALSE(std::filesystem::exists(core::CompanionBlanksPath(c.path))) << c.what;
  }
}

// A disk that takes no record: every write of a record and its end marker fails.
ssize_t FullWrite(int fd, const void* data, std::size_t size, off_t offset) {
  // The size singles the append out: 76 bytes of record plus one end marker make 77. Writes of
  // other sizes reach the real pwrite.
  if (size == kmt::kResultLayout.recordLength + 1U) {
    errno = ENOSPC;
    return -1;
  }
  return ::pwrite(fd, data, size, offset);
}

// A failed append is cut back: a table it made is emptied again, to be made by the next
// append, and a table that held results holds them as before.
TEST_F(KmtTable, AFailedAppendLeavesTheFileAsItWas) {
  zor::DbfFileOps ops = zor::RealDbfFileOps();
  ops.write = FullWrite;
  // The round that makes the table has to come first, while there is no file. It leaves an empty
  // file, which the successful append of the second round then turns into a table.
  for (const bool made : {true, false}) {
    if (!made) {
      ASSERT_EQ(
          kmt::AppendResult(path_, Sample("ssssssssssssssss"), Companion("s"), nullptr).result,
          kmt::ResultAppend::kStored);
    }
    const std::optional<std::string> before = testsupport::TryReadFile(path_);
    zor::SetDbfFileOps(&ops);
    const kmt::ResultAppendOutcome outcome =
        kmt::AppendResult(path_, Sample("yyyyyyyyyyyyyyyy"), Companion("y"), nullptr);
    // The real operations are put back at once, because ops is a local whose address was handed
    // over and the second round needs an append that works.
    zor::SetDbfFileOps(nullptr);
    EXPECT_EQ(outcome.result, kmt::ResultAppend::kFailed) << made;
    EXPECT_EQ(outcome.fault.step, zor::DbfStep::kWrite) << made;
    EXPECT_EQ(outcome.fault.err, ENOSPC) << made;
    EXPECT_EQ(testsupport::TryReadFile(path_), made ? std::string() : before) << made;
    if (made) {
      EXPECT_FALSE(std::filesystem::exists(core::CompanionBlanksPath(path_)));
    } else {
      Open();
      EXPECT_EQ(Results(), (std::vector<kmt::StoredResult>{Sample("ssssssssssssssss")}));
      EXPECT_EQ(core::ReadCompanions(table_).size(), 1U);
    }
  }
}

}  // namespace
