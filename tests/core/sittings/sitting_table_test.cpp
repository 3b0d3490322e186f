/*
 * Drives the table of sittings through a real file in a temporary folder: rows are appended and
 * read back by respondent or by sitting, and in places the raw bytes are checked or spoilt in
 * between. The sample rows are the yardstick, since expected results are picked from them by index
 * and compared whole. Encoding and decoding of a single record are also tried without a file.
 * Places in the bytes come from the layout's lengths plus fixed offsets within a record, so a
 * change of the record's fields has to be followed here.
 */
#include "core/sittings/sitting_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

const std::string kSittingA = "0b6f3a52-58c1-4d0e-9a4f-0c1d2e3f4a5b";
const std::string kSittingB = "1c7a4b63-69d2-4e1f-8b50-1d2e3f405b6c";
const std::string kAnna = "2d8b5c74-7ae3-4f20-9c61-2e3f40516c7d";
const std::string kBoris = "3e9c6d85-8bf4-4031-8d72-3f4051627d8e";
constexpr std::int64_t kWhen = 1778745600;  // 2026-05-14

// n has to lie between 0 and 89: the prefix has 34 characters, and 10 + n must stay two digits to
// make an id of 36. BlankId(3) ends in 13.
std::string BlankId(int n) {
  std::string id = "4fad7e96-9c05-4142-9e83-4051627300" + std::to_string(10 + n);
  return id;
}

// The time is kWhen plus the step, so step 2 is stored as 1778745602 and two rows of the same step
// share their time.
core::SittingRow Row(const std::string& sitting, const std::string& who, int step,
                     core::SittingTest test, bool ideal, int blank) {
  return {sitting, who, step, test, ideal, BlankId(blank), kWhen + step};
}

// The tests pick these rows by index, so their order matters. Rows 1 and 2 share sitting, step and
// test and differ just in the ideal flag and the blank; a reader that took them for one row would
// fail.
std::vector<core::SittingRow> Sample() {
  using core::SittingTest;
  return {Row(kSittingA, kAnna, 1, SittingTest::kYampolsky, false, 1),
          Row(kSittingA, kAnna, 2, SittingTest::kLeary, false, 2),
          Row(kSittingA, kAnna, 2, SittingTest::kLeary, true, 3),
          Row(kSittingB, kBoris, 1, SittingTest::kKmt, false, 4),
          Row(kSittingB, kBoris, 2, SittingTest::kVt3, false, 5)};
}

std::vector<core::SittingRow> Pick(const std::vector<core::SittingRow>& rows,
                                   std::initializer_list<int> at) {
  std::vector<core::SittingRow> out;
  for (int i : at) out.push_back(rows[static_cast<std::size_t>(i)]);
  return out;
}

// A table made by its first append is a dBase III file in CP866 whose rows come back by the
// respondent and by the sitting they were stored for, each in the order stored.
TEST(SittingTable, RowsComeBackByRespondentAndBySitting) {
  testsupport::TempFolder folder;
  const std::string path = folder.Prefix() + core::kSittingsFileName;
  const std::vector<core::SittingRow> rows = Sample();
  for (const core::SittingRow& row : rows) {
    ASSERT_EQ(core::AppendSittingRow(path, row, nullptr).result, zor::TableAppend::kStored);
  }
  const std::string bytes = testsupport::ReadFile(path);
  ASSERT_GT(bytes.size(), 32u);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[0]), 0x03);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[zor::kDbfCodePageByte]), zor::kDbfCodePage866);
  // Byte 4 is the lowest byte of the header's little-endian record count, enough for five rows.
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]), rows.size());
  // The one byte past the records is the dBase end-of-file mark.
  EXPECT_EQ(bytes.size(), core::kSittingLayout.headerLength +
                              rows.size() * core::kSittingLayout.recordLength + 1);

  struct Case {
    core::SittingsOf of;
    std::string id;
    std::vector<core::SittingRow> want;
  };
  // The last two cases look for a respondent's id among the sittings and the reverse. The id is in
  // the file but in the other column, so the read succeeds with no rows.
  const Case cases[] = {
      {core::SittingsOf::kRespondent, kAnna, Pick(rows, {0, 1, 2})},
      {core::SittingsOf::kRespondent, kBoris, Pick(rows, {3, 4})},
      {core::SittingsOf::kSitting, kSittingB, Pick(rows, {3, 4})},
      {core::SittingsOf::kSitting, kAnna, {}},
      {core::SittingsOf::kRespondent, kSittingA, {}},
  };
  for (const Case& c : cases) {
    const core::SittingRows read = core::ReadSittingRows(path, c.of, c.id, nullptr);
    EXPECT_EQ(read.result, core::SittingsRead::kRead);
    EXPECT_EQ(read.rows, c.want) << c.id;
    EXPECT_EQ(read.refused, 0u);
  }
}

// A row written again after a stop counts once; a flagged record and one another tool broke
// are left out, the broken one counted.
TEST(SittingTable, RepeatedFlaggedAndBrokenRowsAreLeftOut) {
  testsupport::TempFolder folder;
  const std::string path = folder.Prefix() + core::kSittingsFileName;
  const std::vector<core::SittingRow> rows = Sample();
  // Makes records 0 to 3 out of rows 0, 1, 1 and 2; the append stores the repeat as a record of
  // its own.
  for (int i : {0, 1, 1, 2}) {
    ASSERT_EQ(core::AppendSittingRow(path, rows[static_cast<std::size_t>(i)], nullptr).result,
              zor::TableAppend::kStored);
  }
  std::string bytes = testsupport::ReadFile(path);
  const std::size_t length = core::kSittingLayout.recordLength;
  const std::size_t first = core::kSittingLayout.headerLength;
  bytes[first + 2 * length] = '*';       // the repeated row, flagged
  // After the flag at byte 0 the two 36-character ids fill bytes 1 to 72, so the two digits of the
  // step sit at 73 and 74.
  bytes[first + 3 * length + 74] = 'X';  // the step of the last one
  testsupport::WriteFile(path, bytes);
  const core::SittingRows read =
      core::ReadSittingRows(path, core::SittingsOf::kSitting, kSittingA, nullptr);
  EXPECT_EQ(read.result, core::SittingsRead::kRead);
  EXPECT_EQ(read.rows, Pick(rows, {0, 1}));
  EXPECT_EQ(read.refused, 1u);
}

TEST(SittingTable, RowsThatCannotBeRecordsAreRefused) {
  core::SittingRow good = Sample()[2];
  const std::string record = core::EncodeSittingRow(good);
  ASSERT_EQ(record.size(), core::kSittingLayout.recordLength);
  core::SittingRow back;
  ASSERT_TRUE(core::DecodeSittingRow(record, back));
  EXPECT_EQ(back, good);

  // Each copy breaks one rule: an id of 35 characters, an empty id, a blank inside an id, and a
  // step on either side of the range 1 to 99.
  std::vector<core::SittingRow> bad(5, good);
  bad[0].sitting.pop_back();
  bad[1].respondent = "";
  bad[2].blank[5] = ' ';
  bad[3].step = 0;
  bad[4].step = 100;
  for (const core::SittingRow& row : bad) {
    EXPECT_EQ(core::EncodeSittingRow(row), "") << row.sitting << ' ' << row.step;
  }
  testsupport::TempFolder folder;
  const std::string path = folder.Prefix() + core::kSittingsFileName;
  EXPECT_EQ(core::AppendSittingRow(path, bad[3], nullptr).result, zor::TableAppend::kFailed);

  struct Broken {
    std::size_t at;
    char c;
  };
  // The step, the test's key, the ideal flag and the time, each spoilt.
  for (const Broken& b : {Broken{73, 'x'}, Broken{75, 'Z'}, Broken{84, 'Y'}, Broken{122, '/'}}) {
    std::string spoilt = record;
    spoilt[b.at] = b.c;
    EXPECT_FALSE(core::DecodeSittingRow(spoilt, back)) << b.at;
  }
  EXPECT_FALSE(core::DecodeSittingRow(record.substr(1), back));
}

// No table yet is no row; a file of another layout is a failure and stays as it was.
TEST(SittingTable, AMissingTableHasNoRowsAndAnotherIsLeftAlone) {
  testsupport::TempFolder folder;
  const std::string path = folder.Prefix() + core::kSittingsFileName;
  EXPECT_EQ(core::ReadSittingRows(path, core::SittingsOf::kRespondent, kAnna, nullptr).result,
            core::SittingsRead::kMissing);
  const zor::DbfField other[] = {{"NAME", 'C', 20}};
  const std::string foreign = zor::MakeEmptyDbf(other, 2026, 5, 14);
  testsupport::WriteFile(path, foreign);
  EXPECT_EQ(core::ReadSittingRows(path, core::SittingsOf::kRespondent, kAnna, nullptr).result,
            core::SittingsRead::kFailed);
  EXPECT_EQ(core::AppendSittingRow(path, Sample()[0], nullptr).result, zor::TableAppend::kFailed);
  // Comparing the whole file shows even a failed append that touched no more than the header.
  EXPECT_EQ(testsupport::ReadFile(path), foreign);
}

}  // namespace
