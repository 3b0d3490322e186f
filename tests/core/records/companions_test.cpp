#include "core/records/companions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "core/records/blank_fields.h"
#include "core/records/companion_items.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

constexpr const char* kPath = "lustest.dbf";
constexpr const char* kRows = "lustest_blanks.dbf";
constexpr const char* kItems = "lustest_items.dbf";
const zor::DbfLayout kLayout{zor::DbfHeaderLength(zor::kLuscherFields), zor::luscher_record::kSize};
const std::size_t kRowLength = zor::DbfRecordLength(core::kCompanionFields);
const std::size_t kRowsHead = zor::DbfHeaderLength(core::kCompanionFields);

std::string Record(int n) {
  zor::LuscherBlank blank;
  std::snprintf(blank.fullName, sizeof blank.fullName, "Blank %d", n);
  std::strcpy(blank.birthDate, "05.03.91");
  std::strcpy(blank.fillDate, "13.12.26");
  std::memcpy(blank.cardOrder, "01234567", zor::kLuscherCards);
  std::string record(kLayout.recordLength, ' ');
  zor::BlankToRecord(blank, record.data());
  return record;
}

// The database of the records, as another tool would leave it: no companion touched.
void WriteRecords(const std::vector<std::string>& records) {
  std::string bytes = zor::MakeEmptyDbf(zor::kLuscherFields, 2026, 12, 13);
  bytes.pop_back();
  for (const std::string& r : records) {
    bytes += r;
  }
  bytes += static_cast<char>(zor::kDbfEndMarker);
  const auto count = static_cast<std::uint32_t>(records.size());
  std::memcpy(bytes.data() + 4, &count, 4);
  testsupport::WriteFile(kPath, bytes);
}

class CompanionsTest : public ::testing::Test {
 protected:
  void SetUp() override { headless::Install(headless::Script{}); }
  void TearDown() override { zor::DbfClose(table_); }

  void Open() {
    zor::DbfClose(table_);
    ASSERT_EQ(zor::DbfOpen(kPath, kLayout, zor::DbfAccess::kReadWrite, table_),
              zor::DbfOpenResult::kOk);
  }
  // The records, each with a row of a new identity; the identities come back.
  std::vector<std::string> StoreWithRows(const std::vector<std::string>& records) {
    WriteRecords({});
    Open();
    std::vector<std::string> ids;
    for (std::uint32_t i = 0; i < records.size(); ++i) {
      EXPECT_EQ(zor::DbfAppendRecord(table_, records[i].data()), 0);
      ids.push_back(core::NewBlankId());
      EXPECT_TRUE(core::AppendCompanion(
          table_, i, records[i], {ids.back(), 1'797'000'000, 1'797'000'060, "st", 0, 0, {}}));
    }
    return ids;
  }
  std::vector<std::string> Ids() {
    Open();
    std::vector<std::string> ids;
    for (const auto& c : core::ReadCompanions(table_)) {
      ids.push_back(c ? c->id : "");
    }
    return ids;
  }
  // The RECNO of every row of the companion table, in its order.
  static std::vector<std::string> RowNumbers() {
    const std::string bytes = testsupport::ReadFile(kRows);
    std::vector<std::string> numbers;
    for (std::size_t at = kRowsHead; at + kRowLength <= bytes.size(); at += kRowLength) {
      std::string n = bytes.substr(at + 37, 10);
      numbers.push_back(n.substr(n.find_first_not_of(' ')));
    }
    return numbers;
  }
  testsupport::WorkInTempFolder folder_;
  zor::DbfTable table_;
};

TEST_F(CompanionsTest, IdentitiesAreRandomVersionFourAndNeverRepeat) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 2000; ++i) {
    const std::string id = core::NewBlankId();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    EXPECT_TRUE(seen.insert(id).second) << id;
  }
}

// The row as a spreadsheet reads it: a dBase III table of code page 866, its fields laid out.
TEST_F(CompanionsTest, RowHoldsTheBlankInItsFields) {
  const std::vector<std::string> ids = StoreWithRows({Record(1)});
  const std::string bytes = testsupport::ReadFile(kRows);
  ASSERT_EQ(bytes.size(), kRowsHead + kRowLength + 1);
  EXPECT_EQ(bytes[0], 0x03);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[zor::kDbfCodePageByte]), zor::kDbfCodePage866);
  const pc::DateTime s = pc::LocalDateTime(1'797'000'000);
  char started[32];
  std::snprintf(started, sizeof started, "%04d-%02d-%02d %02d:%02d:%02d", s.year, s.month, s.day,
                s.hour, s.minute, s.second);
  const std::string row = bytes.substr(kRowsHead, kRowLength);
  EXPECT_EQ(row.substr(0, 37), " " + ids[0]);
  EXPECT_EQ(row.substr(37, 10), "         1");
  char crc[16];
  std::snprintf(crc, sizeof crc, "%08x", core::RecordCrc(Record(1)));
  EXPECT_EQ(row.substr(47, 8), crc);
  EXPECT_EQ(row.substr(55, 19), started);
  EXPECT_EQ(row.substr(93, 3), "st ");
  EXPECT_EQ(row.substr(157, 3), "  0");
  EXPECT_EQ(row.substr(160, 19), std::string(19, ' '));
  Open();
  const auto read = core::ReadCompanions(table_);
  ASSERT_EQ(read.size(), 1U);
  ASSERT_TRUE(read[0]);
  EXPECT_EQ(*read[0], (core::BlankCompanion{ids[0], 1'797'000'000, 1'797'000'060, "st", 0, 0, {}}));
}

// A pack numbers the rows anew and drops those of the blanks it drops, also of blanks that are
// byte for byte alike.
TEST_F(CompanionsTest, PackKeepsTheRowsInStep) {
  const std::vector<std::string> records = {Record(1), Record(2), Record(2), Record(3), Record(4)};
  const std::vector<std::string> ids = StoreWithRows(records);
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 0), 0);
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 2), 0);
  ASSERT_EQ(core::PackWithCompanions(table_, kPath), 0);
  EXPECT_EQ(Ids(), (std::vector<std::string>{ids[1], ids[3], ids[4]}));
  EXPECT_EQ(RowNumbers(), (std::vector<std::string>{"1", "2", "3"}));
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 1), 0);
  ASSERT_EQ(core::PackWithCompanions(table_, kPath), 0);
  EXPECT_EQ(Ids(), (std::vector<std::string>{ids[1], ids[4]}));
  EXPECT_EQ(RowNumbers(), (std::vector<std::string>{"1", "2"}));
}

// Another tool removes a blank, adds one by hand and moves one: no error, the untouched blanks
// keep their identities, the added one has none, and the next pack drops the orphaned row.
TEST_F(CompanionsTest, DatabaseChangedByAnotherToolPacksWithoutError) {
  const std::vector<std::string> records = {Record(1), Record(2), Record(3), Record(4)};
  const std::vector<std::string> ids = StoreWithRows(records);
  zor::DbfClose(table_);
  WriteRecords({records[0], records[3], Record(9), records[2]});
  EXPECT_EQ(Ids(), (std::vector<std::string>{ids[0], ids[3], "", ids[2]}));
  ASSERT_EQ(core::PackWithCompanions(table_, kPath), 0);
  EXPECT_EQ(Ids(), (std::vector<std::string>{ids[0], ids[3], "", ids[2]}));
  EXPECT_EQ(RowNumbers(), (std::vector<std::string>{"1", "4", "2"}));
}

// A companion table that is missing or damaged is made anew by the next row, without failing.
TEST_F(CompanionsTest, MissingOrDamagedTableIsMadeAnew) {
  struct Case {
    const char* what;
    const char* bytes;  // nullptr: no file
  };
  for (const Case& c :
       {Case{"missing", nullptr}, Case{"damaged", "not a table at all"}, Case{"empty", ""}}) {
    WriteRecords({Record(1), Record(2)});
    std::filesystem::remove(kRows);
    if (c.bytes != nullptr) {
      testsupport::WriteFile(kRows, c.bytes);
    }
    Open();
    EXPECT_EQ(Ids(), (std::vector<std::string>{"", ""})) << c.what;
    const std::string id = core::NewBlankId();
    EXPECT_TRUE(core::AppendCompanion(table_, 1, Record(2), {id, 1, 2, "st", 0, 0, {}})) << c.what;
    EXPECT_EQ(Ids(), (std::vector<std::string>{"", id})) << c.what;
    EXPECT_EQ(testsupport::ReadFile(kRows).size(), kRowsHead + kRowLength + 1) << c.what;
  }
}

// The rows of blank n's answers.
std::vector<core::ItemRow> ItemsOf(int n) {
  return {{1, '+', static_cast<std::uint32_t>(100 * n), 0, false},
          {2, '-', static_cast<std::uint32_t>(1'000'000 * n), 2, true}};
}

// An item row as a spreadsheet reads it: a dBase III table of code page 866, its fields laid
// out one after another.
TEST_F(CompanionsTest, ItemRowHoldsTheAnswerInItsFields) {
  const std::vector<std::string> ids = StoreWithRows({Record(1)});
  ASSERT_TRUE(core::AppendItems(table_, ids[0], ItemsOf(3)));
  const std::string bytes = testsupport::ReadFile(kItems);
  const std::size_t head = zor::DbfHeaderLength(core::kItemFields);
  ASSERT_EQ(bytes.size(), head + 2 * 55 + 1);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[zor::kDbfCodePageByte]), zor::kDbfCodePage866);
  EXPECT_EQ(static_cast<std::uint8_t>(bytes[4]), 2);
  EXPECT_EQ(bytes.substr(head, 55), " " + ids[0] + "  1+       300  0F");
  EXPECT_EQ(bytes.substr(head + 55, 55), " " + ids[0] + "  2-   3000000  2T");
  EXPECT_EQ(bytes.back(), static_cast<char>(zor::kDbfEndMarker));
  EXPECT_EQ(core::ReadItems(table_, ids[0]), ItemsOf(3));
}

// Numbers fill their fields from the right: a zero is one digit, the widest fits whole, and one
// too long for its field keeps its last digits without touching the next field.
TEST_F(CompanionsTest, ItemRowNumbersAtTheEdgesOfTheirFields) {
  const std::string id = core::NewBlankId();
  const struct {
    core::ItemRow row;
    const char* cells;  // ITEM ANSWER MS CHANGES PAUSED
  } cases[] = {
      {{0, '+', 0, 0, false}, "  0+         0  0F"},
      {{999, '-', 4'294'967'295U, 999, true}, "999-4294967295999T"},
      {{65'535, '7', 10, 1'000, false}, "5357        10000F"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(core::ItemRowsBytes(id, std::span(&c.row, 1)), " " + id + c.cells) << c.cells;
  }
}

// A pack drops the item rows of the blanks it drops and of rows whose record another tool
// removed, and keeps the last row of each identity and item: a correction's over the first.
TEST_F(CompanionsTest, PackKeepsTheItemRowsInStep) {
  const std::vector<std::string> records = {Record(1), Record(2), Record(3), Record(4)};
  const std::vector<std::string> ids = StoreWithRows(records);
  for (int n = 0; n < 4; ++n) {
    ASSERT_TRUE(core::AppendItems(table_, ids[static_cast<std::size_t>(n)], ItemsOf(n + 1)));
  }
  const std::vector<core::ItemRow> corrected = {{2, '+', 77, 3, false}};
  ASSERT_TRUE(core::AppendItems(table_, ids[3], corrected));
  const std::vector<core::ItemRow> merged = {ItemsOf(4)[0], corrected[0]};
  EXPECT_EQ(core::ReadItems(table_, ids[3]), merged);
  ASSERT_EQ(zor::DbfMarkDeleted(table_, 0), 0);
  ASSERT_EQ(core::PackWithCompanions(table_, kPath), 0);
  const std::size_t head = zor::DbfHeaderLength(core::kItemFields);
  EXPECT_EQ(testsupport::ReadFile(kItems).size(), head + 6 * 55 + 1);
  EXPECT_TRUE(core::ReadItems(table_, ids[0]).empty());
  EXPECT_EQ(core::ReadItems(table_, ids[1]), ItemsOf(2));
  EXPECT_EQ(core::ReadItems(table_, ids[3]), merged);
  zor::DbfClose(table_);
  WriteRecords({records[2], records[3]});
  Open();
  ASSERT_EQ(core::PackWithCompanions(table_, kPath), 0);
  EXPECT_EQ(testsupport::ReadFile(kItems).size(), head + 4 * 55 + 1);
  EXPECT_TRUE(core::ReadItems(table_, ids[1]).empty());
  EXPECT_EQ(core::ReadItems(table_, ids[2]), ItemsOf(3));
  EXPECT_EQ(core::ReadItems(table_, ids[3]), merged);
}

}  // namespace
