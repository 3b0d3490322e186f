// The database file of each test: its name, its layout and the setting of its folder.
#pragma once

#include <string>

#include "core/dbf/dbf_table.h"
#include "core/records/test_kind.h"
#include "core/settings/settings.h"

namespace zor {

struct BlankDatabase {
  const char* fileName;  // "tyatest.dbf", "lyrtest.dbf" or "lustest.dbf"
  // The test's records under any well-formed head; the head of the test's own fields its own.
  DbfLayout layout;
  char (Settings::*folder)[kFolderBuffer];  // the setting of the test's database folder
};

BlankDatabase BlankDatabaseOf(TestKind test);

// The file's name: the test's folder of the settings without its blanks, and the file name.
std::string BlankDatabasePath(TestKind test, const Settings& settings);

}  // namespace zor
