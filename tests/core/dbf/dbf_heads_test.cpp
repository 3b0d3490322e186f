// The heads a layout takes: its own, or any well-formed dBase III head of its records.
#include "tests/support/dbf_heads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

// A record is the deletion flag and the fields: 1 + 4 + 1 + 3 = 9 bytes. The head takes 32 bytes,
// 32 for each of the three fields and the terminator, 129 in all.
constexpr zor::DbfField kFields[] = {{"NAME", 'C', 4}, {"SEX", 'C', 1}, {"ANSWERS", 'C', 3}};
constexpr std::uint16_t kRecordLength = 9;
const zor::DbfLayout kOwn{zor::DbfHeaderLength(kFields), kRecordLength};
const zor::DbfLayout kAny{zor::DbfHeaderLength(kFields), kRecordLength, zor::DbfHeads::kWellFormed};

// A database without records is a head and the end marker, so dropping the last byte leaves the
// head alone.
std::string Head(const std::vector<zor::DbfField>& fields, bool padded = false) {
  std::string bytes = testsupport::DatabaseOf(fields, padded, {}, 0);
  bytes.pop_back();  // the end marker
  return bytes;
}

// The header length stands in bytes 8 and 9, low byte first: 133 is stored as 0x85 0x00. The bytes
// themselves are neither cut nor filled up to it.
std::string WithHeaderLength(std::string bytes, std::size_t length) {
  bytes[8] = static_cast<char>(length);
  bytes[9] = static_cast<char>(length >> 8);
  return bytes;
}

// Works on a copy, so each case starts from the same sound head.
std::string With(std::string bytes, std::size_t at, char byte) {
  bytes[at] = byte;
  return bytes;
}

bool WellFormed(const std::string& head, std::uint16_t recordLength = kRecordLength) {
  return zor::IsWellFormedHead({reinterpret_cast<const std::uint8_t*>(head.data()), head.size()},
                               recordLength);
}

TEST(WellFormedHead, TakesEveryDivisionOfTheRecordAndNothingElse) {
  const std::vector<zor::DbfField> ours(std::begin(kFields), std::end(kFields));
  const std::string own = Head(ours);
  const std::size_t terminator = own.size() - 1;
  struct Case {
    const char* what;
    std::string head;
    bool taken;
  };
  // Byte 48 is the length of the first field (its descriptor starts at 32, the length 16 further
  // on): 3 there makes the record 1 + 3 + 1 + 3 = 8 bytes and 5 makes it 10, neither of them 9.
  // Byte 64 is where the second descriptor's name begins. The terminator off its place ends a head
  // of 133 bytes, where the descriptors no longer fill whole steps of 32.
  const Case cases[] = {
      {"our own head", own, true},
      {"the answers in a field each", Head(testsupport::FieldsOf(kFields, 1)), true},
      {"one field for the whole record", Head({{"ALL", 'C', 8}}), true},
      {"a 0x00 after the terminator", Head(ours, true), true},
      {"the least header length", WithHeaderLength(own.substr(0, 12), 12), false},
      {"no descriptor", WithHeaderLength(own.substr(0, 33), 33).replace(32, 1, "\r"), false},
      {"no terminator", With(own, terminator, ' '), false},
      {"a terminator off its place",
       WithHeaderLength(With(own, terminator, ' ') + "   \r", own.size() + 4), false},
      {"two 0x00 after the terminator", WithHeaderLength(own + '\0' + '\0', own.size() + 2), false},
      {"another byte after the terminator", WithHeaderLength(own + ' ', own.size() + 1), false},
      {"a terminator for a descriptor's name", With(own, 64, '\r'), false},
      {"lengths adding up to less", With(own, 32 + 16, 3), false},
      {"lengths adding up to more", With(own, 32 + 16, 5), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WellFormed(c.head), c.taken) << c.what;
  }
  EXPECT_FALSE(WellFormed(own, kRecordLength + 1)) << "records of another length";
  // The head still gives its length as 129, but only 128 bytes are handed over.
  EXPECT_FALSE(WellFormed(own.substr(0, own.size() - 1))) << "a head shorter than its length";
}

class HeadsTaken : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script()); }
  void TearDown() override { zor::DbfClose(table_); }
  zor::DbfOpenResult Open(const std::string& bytes, zor::DbfLayout layout) {
    // A test opens several files in turn through the one table, so the former file is let go
    // before it is written anew.
    zor::DbfClose(table_);
    testsupport::WriteFile("blanks.dbf", bytes);
    return zor::DbfOpen("blanks.dbf", layout, zor::DbfAccess::kReadWrite, table_);
  }
  testsupport::WorkInTempFolder folder_;
  zor::DbfTable table_;
};

TEST_F(HeadsTaken, AnyWellFormedHeadWhereTheLayoutSaysSo) {
  // Nine bytes each: the flag, four of the name, one of the sex and three of the answers. The
  // space that ends the first is an answer field's and has to come back too.
  const std::vector<std::string> records = {" Ivanm+- ", " Petrw-+-"};
  for (const testsupport::OtherHead& head : testsupport::kOtherHeads) {
    const std::string bytes = testsupport::DatabaseOf(kFields, head, records, 2);
    ASSERT_EQ(Open(bytes, kAny), zor::DbfOpenResult::kOk) << head.what;
    // The table takes the length from the file, not from the layout. It is what remains without
    // two records and the end marker: for our own head 148 - 18 - 1 = 129.
    EXPECT_EQ(table_.header.headerLength, bytes.size() - 2 * kRecordLength - 1) << head.what;
    std::string record(kRecordLength, '\0');
    for (std::uint32_t n = 0; n < 2; ++n) {
      ASSERT_EQ(zor::DbfReadRecord(table_, record.data(), n), 0) << head.what;
      EXPECT_EQ(record, records[n]) << head.what;
    }
    // Only our own head where the layout takes its own alone.
    const bool own = bytes.size() == kOwn.headerLength + 2U * kRecordLength + 1;
    // The same file again under the strict layout: a head of any other length is refused, though
    // its records are the same.
    EXPECT_EQ(Open(bytes, kOwn), own ? zor::DbfOpenResult::kOk : zor::DbfOpenResult::kReadFailed)
        << head.what;
  }
  const std::string own = testsupport::DatabaseOf(kFields, false, records, 2);
  // The file ends at byte 128, one short of the length its head gives.
  EXPECT_EQ(Open(own.substr(0, kAny.headerLength - 1), kAny), zor::DbfOpenResult::kReadFailed)
      << "a head running past the file";
  EXPECT_EQ(Open(own, {kAny.headerLength, kRecordLength + 1, zor::DbfHeads::kWellFormed}),
            zor::DbfOpenResult::kReadFailed)
      << "records of another length";
}

}  // namespace
