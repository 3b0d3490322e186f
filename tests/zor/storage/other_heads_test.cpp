// A blank database of another installation or database program: the same records under other
// descriptors, opened, listed, added to, packed and corrected as one of ours, its head kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/dbf_heads.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/storage/blank_database.h"
#include "zor/storage/blank_list.h"

namespace {

// OpenBlankDatabase is told only the test kind, so this has to be the name it opens for
// kYampolsky; the pack and the correction are given the same path again.
constexpr const char* kPath = "tyatest.dbf";

// Builds a raw record from a CP866 name: a blank deletion mark, the name padded or cut to 40
// bytes, two dates as YYYYMMDD, a 'w', then `answer` repeated up to the record size. The dates
// 19910305 and 20261213 are what the list shows as 05.03.91 and 13.12.26.
std::string Record(std::string_view name, char answer) {
  std::string r = " " + std::string(name);
  r.resize(41, ' ');
  r += "1991030520261213w";
  r.resize(zor::yampolsky_record::kSize, answer);
  return r;
}

// The rows of the list, in UTF-8.
std::vector<std::string> Rows(zor::DbfTable& table) {
  zor::BlankList list;
  std::vector<std::string> rows;
  const std::uint32_t count = zor::LoadBlankList(table, list);
  for (std::uint32_t n = 0; n < count; ++n) {
    rows.push_back(pc::GlyphsToUtf8(std::string(zor::ListRow(table, list, n))));
  }
  return rows;
}

class OtherHeads : public ::testing::Test {
 protected:
  void SetUp() override { zortest::StartScreen(headless::Script()); }  // dated 13.12.2026
  // Closes the table when a failed ASSERT leaves a test midway, before folder_ is destroyed. After
  // a full pass the loop has already closed it, so DbfClose must accept a closed table.
  void TearDown() override { zor::DbfClose(table_); }
  testsupport::WorkInTempFolder folder_;
  zor::DbfTable table_;
};

TEST_F(OtherHeads, ListedAddedToPackedAndCorrectedWithTheHeadKept) {
  const std::string one = Record("Один"_cp, '+');
  const std::string two = Record("Два"_cp, '-');
  const std::string three = Record("Три"_cp, ' ');
  const std::string corrected = Record("Два"_cp, '+');
  const std::vector<std::string> rows = {
      " Один                                    │05.03.91│13.12.26│ w ",
      " Два                                     │05.03.91│13.12.26│ w ",
      " Три                                     │05.03.91│13.12.26│ w ",
  };
  for (const testsupport::OtherHead& head : testsupport::kOtherHeads) {
    // The whole expected file under this head, its record count taken from the records, so each
    // comparison checks the head and the data byte by byte.
    const auto file = [&](const std::vector<std::string>& records) {
      return testsupport::DatabaseOf(zor::kYampolskyFields, head, records,
                                     static_cast<std::uint32_t>(records.size()));
    };
    testsupport::WriteFile(kPath, file({one, two}));
    ASSERT_TRUE(
        zor::OpenBlankDatabase(zor::TestKind::kYampolsky, zor::DbfAccess::kReadWrite, table_))
        << head.what;
    EXPECT_EQ(Rows(table_), (std::vector<std::string>{rows[0], rows[1]})) << head.what;
    ASSERT_EQ(zor::StoreBlank(nullptr, table_, three, {}), zor::StoreResult::kStored) << head.what;
    EXPECT_EQ(testsupport::ReadFile(kPath), file({one, two, three})) << head.what;
    // Marking alone leaves the record in place; the pack drops it, and `two` moves from record 1
    // to record 0.
    ASSERT_EQ(zor::DbfMarkDeleted(table_, 0), 0) << head.what;
    ASSERT_EQ(zor::DbfPack(table_, kPath), 0) << head.what;
    EXPECT_EQ(testsupport::ReadFile(kPath), file({two, three})) << head.what;
    // Record 0 is now `two`. The corrected record ends up last, after `three`, instead of taking
    // the old place.
    EXPECT_EQ(zor::StoreCorrection(nullptr, table_, kPath, 0, two, corrected, {}),
              zor::StoreResult::kStored)
        << head.what;
    EXPECT_EQ(testsupport::ReadFile(kPath), file({three, corrected})) << head.what;
    // The correction changes only the answers, which the list does not show, so the corrected
    // record still reads as rows[1].
    EXPECT_EQ(Rows(table_), (std::vector<std::string>{rows[2], rows[1]})) << head.what;
    zor::DbfClose(table_);
  }
}

TEST_F(OtherHeads, WhatCannotBeAHeadOfTheRecordsIsRefused) {
  const std::string own = testsupport::DatabaseOf(zor::kYampolskyFields, false, {}, 0);
  std::string shortLength = own;
  // Bytes 8 and 9 hold the head's length, low byte first; 12 is less than even the fixed 32-byte
  // part.
  shortLength[8] = 12;
  shortLength[9] = 0;
  std::string notAddingUp = own;
  // The first field descriptor starts at byte 32 and keeps its field's length at offset 16. With
  // 39 instead of 40 the fields no longer add up to the record length in the head.
  notAddingUp[32 + 16] = 39;  // the name field one character short
  for (const std::string& bytes : {shortLength, notAddingUp}) {
    // Enter comes after 100 ms, leaving room for a 55 ms tick at which the glimpse catches the
    // message still open.
    zortest::StartScreen(headless::Script().After(100).Key(pc::key::kEnter));
    zortest::ArmGlimpse();
    testsupport::WriteFile(kPath, bytes);
    EXPECT_FALSE(
        zor::OpenBlankDatabase(zor::TestKind::kYampolsky, zor::DbfAccess::kReadWrite, table_));
    EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find("Ошибка чтения из файла с тестами"),
              std::string::npos)
        << zortest::GlimpseSpan(11, 0, 80);
    // The Enter was used up, so the refusal did wait for a key.
    EXPECT_TRUE(headless::ScriptDone());
  }
}

}  // namespace
