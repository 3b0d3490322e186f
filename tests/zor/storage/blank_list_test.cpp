#include "zor/storage/blank_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"
#include "platform/base/cp866.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/ui/screen.h"

namespace {

std::string Record(std::string_view name, const char* birth, const char* fill, char sex) {
  std::string r = " " + std::string(name);
  r.resize(41, ' ');
  r += birth;
  r += fill;
  r += sex;
  r.resize(zor::yampolsky_record::kSize, '+');
  return r;
}

class BlankListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    zortest::StartScreen(headless::Script());
    zortest::FillPattern();
    before_ = zortest::TakeSnapshot();
  }
  void TearDown() override { zor::DbfClose(table_); }
  // A tyatest database holding the records, its header counting `count` of them.
  void Open(const std::string& records, std::uint32_t count) {
    std::string bytes = zor::MakeEmptyDbf(zor::kYampolskyFields, 2026, 12, 13);
    bytes.pop_back();
    bytes += records;
    bytes.push_back('\x1A');
    for (int i = 0; i < 4; ++i) {
      bytes[4 + i] = static_cast<char>(count >> (8 * i));
    }
    testsupport::WriteFile("tyatest.dbf", bytes);
    const zor::DbfLayout layout{zor::DbfHeaderLength(zor::kYampolskyFields),
                                zor::yampolsky_record::kSize};
    ASSERT_EQ(zor::DbfOpen("tyatest.dbf", layout, zor::DbfAccess::kReadWrite, table_),
              zor::DbfOpenResult::kOk);
  }
  // The blanks "Один" and "Два", the header counting `count`.
  void OpenTwo(std::uint32_t count) {
    Open(Record("Один"_cp, "19910305", "20261213", 'w') +
             Record("Два"_cp, "19910305", "20261213", 'w'),
         count);
  }
  // Row n of the list, in UTF-8.
  std::string Row(zor::BlankList& list, std::uint32_t n) {
    return pc::ToUtf8(std::string(zor::ListRow(table_, list, n)));
  }
  testsupport::WorkInTempFolder folder_;
  zor::DbfTable table_;
  zortest::Snapshot before_;
};

TEST_F(BlankListTest, OneLinePerRecordUnderTheHeading) {
  const std::string records = Record("Петрова Анна"_cp, "19910305", "20261213", 'w') +
                              Record("Ким Олег"_cp, "        ", "19991231", 'm');
  Open(records, 2);
  zor::BlankList list;
  list.marks.assign(5, true);
  ASSERT_EQ(zor::LoadBlankList(table_, list), 2u);
  ASSERT_EQ(list.count, 2u);
  EXPECT_EQ(pc::GlyphsToUtf8(std::string(zor::ListRow(table_, list, 0))),
            " Петрова Анна                            │05.03.91│13.12.26│ w ");
  EXPECT_EQ(pc::GlyphsToUtf8(std::string(zor::ListRow(table_, list, 1))),
            " Ким Олег                                │  .  .  │31.12.99│ m ");
  // The line lines up under the column heading of the list.
  EXPECT_EQ(std::string(zor::ListRow(table_, list, 0)).find('\xB3'),
            std::string("        Фамилия Имя Отчество             │ДеньРож.│ДатаЗап.│Пол"_cp)
                .find('\xB3'));
  EXPECT_EQ(list.marks, (zor::ListMarks{false, false}));
  EXPECT_EQ(zortest::TakeSnapshot(), before_);  // the wait window is gone
}

// The screen would end the row at the NUL, leaving out the dates and separators.
TEST_F(BlankListTest, ANulInANameIsABlank) {
  Open(Record(std::string("Ким\0Олег"_cp.data(), 8), "19910305", "20261213", 'w'), 1);
  zor::BlankList list;
  ASSERT_EQ(zor::LoadBlankList(table_, list), 1u);
  const std::string line(zor::ListRow(table_, list, 0));
  EXPECT_EQ(line.find('\0'), std::string::npos);
  EXPECT_EQ(pc::ToUtf8(line), " Ким Олег                                │05.03.91│13.12.26│ w ");
}

TEST_F(BlankListTest, ARecordThatCannotBeReadEndsTheList) {
  OpenTwo(3);
  zor::BlankList list;
  EXPECT_EQ(zor::LoadBlankList(table_, list), 2u);
  EXPECT_EQ(list.count, 2u);
  EXPECT_EQ(list.marks.size(), 2u);
  EXPECT_NE(headless::ScreenText().find("Error DBread ! i=2."), std::string::npos)
      << headless::ScreenText();
}

TEST_F(BlankListTest, ADamagedCountReadsTheRecordsThatAreThere) {
  // Memory for the lines is taken for the records of the file, not for what the count says.
  OpenTwo(0xFFFFFFF0u);
  zor::BlankList list;
  EXPECT_EQ(zor::LoadBlankList(table_, list), 2u);
  EXPECT_EQ(list.marks.size(), 2u);
  EXPECT_NE(headless::ScreenText().find("Error DBread ! i=2."), std::string::npos)
      << headless::ScreenText();
}

// The list is a window over the file: a row shows its record as the file holds it when the row
// is drawn, and the opening keeps what it found of the file.
TEST_F(BlankListTest, ARowIsReadWhenItIsDrawn) {
  OpenTwo(2);
  zor::BlankList list;
  ASSERT_EQ(zor::LoadBlankList(table_, list), 2u);
  const int fd = table_.fd;
  struct stat st {};
  ASSERT_EQ(fstat(fd, &st), 0);
  EXPECT_EQ(
      list.file,
      (zor::ListedFile{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino),
                       2, static_cast<std::uint64_t>(st.st_size),
                       std::int64_t{st.st_mtim.tv_sec} * 1000000000 + st.st_mtim.tv_nsec}));
  constexpr std::string_view kName = "Три"_cp;
  const auto at = static_cast<off_t>(table_.header.headerLength + table_.header.recordLength + 1);
  ASSERT_EQ(pwrite(fd, kName.data(), kName.size(), at), static_cast<ssize_t>(kName.size()));
  EXPECT_EQ(Row(list, 1), " Три                                     │05.03.91│13.12.26│ w ");
  EXPECT_EQ(Row(list, 0), " Один                                    │05.03.91│13.12.26│ w ");
}

TEST_F(BlankListTest, ARecordGoneSinceTheOpeningIsABlankRow) {
  OpenTwo(2);
  zor::BlankList list;
  ASSERT_EQ(zor::LoadBlankList(table_, list), 2u);
  ASSERT_EQ(ftruncate(table_.fd, table_.header.headerLength + table_.header.recordLength + 10), 0);
  EXPECT_EQ(std::string(zor::ListRow(table_, list, 1)), std::string(zor::kBlankLineWidth, ' '));
  EXPECT_EQ(Row(list, 0), " Один                                    │05.03.91│13.12.26│ w ");
}

TEST_F(BlankListTest, AnEmptyDatabaseGivesAnEmptyList) {
  Open("", 0);
  zor::BlankList list;
  EXPECT_EQ(zor::LoadBlankList(table_, list), 0u);
  EXPECT_EQ(list.count, 0u);
  EXPECT_TRUE(list.marks.empty());
}

}  // namespace
