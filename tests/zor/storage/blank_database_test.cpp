/*
 * Checks how a test's blank database is located and opened, and what the user sees when that
 * fails. WriteDatabase puts empty tables into a temporary folder, Start loads the keys and arms a
 * capture of the screen, and OpenBlankDatabase fills the shared table_, which is closed after use
 * so that the next open starts afresh.
 */
#include "zor/storage/blank_database.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

#include "core/records/blank_fields.h"
#include "platform/headless/headless.h"
#include "screen_fixture.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "zor/settings/settings.h"
#include "zor/ui/screen.h"

namespace {

void WriteDatabase(const std::string& path, std::span<const zor::DbfField> fields) {
  const std::string bytes = zor::MakeEmptyDbf(fields, 2026, 12, 13);
  testsupport::WriteFile(path, bytes);
}

class OpenBlankDatabase : public ::testing::Test {
 protected:
  void Start(const headless::Script& script) {
    zortest::StartScreen(script);
    zortest::ArmGlimpse();
  }
  testsupport::WorkInTempFolder folder_;
  zor::DbfTable table_;
};

TEST_F(OpenBlankDatabase, FailuresNameTheFile) {
  struct Case {
    const char* what;
    zor::TestKind test;
    const char* message;  // on row 11, or none
  };
  WriteDatabase("tyatest.dbf", zor::kYampolskyFields);
  // The file opens, but its records have the Yampolsky length, so opening it as a Luscher database
  // gives the read error and not the open error.
  WriteDatabase("lustest.dbf", zor::kYampolskyFields);  // records of another test
  const Case cases[] = {
      {"a database of the test", zor::TestKind::kYampolsky, nullptr},
      {"another record length", zor::TestKind::kLuscher,
       "Ошибка чтения из файла с тестами (lustest.dbf) !"},
      {"no file", zor::TestKind::kLeary, "Ошибка открытия файла с тестами (lyrtest.dbf) !"},
  };
  for (const Case& c : cases) {
    // A failure message waits for Enter. The success case gets an empty script, as no key should
    // be needed.
    Start(c.message != nullptr ? headless::Script().After(100).Key(pc::key::kEnter)
                               : headless::Script());
    EXPECT_EQ(zor::OpenBlankDatabase(c.test, zor::DbfAccess::kReadWrite, table_),
              c.message == nullptr)
        << c.what;
    if (c.message != nullptr) {
      EXPECT_NE(zortest::GlimpseSpan(11, 11, 58).find(c.message), std::string::npos)
          << c.what << "\n"
          << zortest::GlimpseSpan(11, 0, 80);
      EXPECT_EQ(table_.fd, -1) << c.what;
    } else {
      EXPECT_EQ(table_.header.recordLength, 315) << c.what;
    }
    EXPECT_TRUE(headless::ScriptDone()) << c.what;
    // This also runs after a failed open, when fd is -1.
    zor::DbfClose(table_);
  }
}

TEST_F(OpenBlankDatabase, TheFolderLosesItsBlanks) {
  Start(headless::Script());
  std::filesystem::create_directory("base");
  WriteDatabase("base/lyrtest.dbf", zor::kLearyFields);
  // Blanks stand before, inside and after the folder name. BlankDatabasePath removes them in the
  // setting itself, not just in the path it returns.
  std::strcpy(zor::settings.lyrDbPath, " ba se/ ");
  EXPECT_EQ(zor::BlankDatabasePath(zor::TestKind::kLeary), "base/lyrtest.dbf");
  EXPECT_STREQ(zor::settings.lyrDbPath, "base/");
  EXPECT_TRUE(zor::OpenBlankDatabase(zor::TestKind::kLeary, zor::DbfAccess::kRead, table_));
  zor::DbfClose(table_);
}

}  // namespace
