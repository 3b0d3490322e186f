// The database file of each test and its opening for a blank operation.
#pragma once

#include <cstdint>
#include <string>

#include "core/dbf/dbf_table.h"
#include "core/records/test_kind.h"

namespace zor {

struct BlankDatabase {
  const char* fileName;  // "tyatest.dbf", "lyrtest.dbf" or "lustest.dbf"
  DbfLayout layout;      // the header of the test's fields, the test's records
  char* folder;          // the test's database folder in the settings
};

BlankDatabase BlankDatabaseOf(TestKind test);

// The file's name: the test's folder, its blanks removed in the settings themselves, and the
// file name.
std::string BlankDatabasePath(TestKind test);

// Asked when another station has held the database for a while: whether to wait on.
bool AskWaitOnDatabase(const DbfTable& table);

// Opens the test's database and reads its header; a wait for another station asks on the
// screen whether to wait on. A file that cannot be opened, or whose
// header cannot be read or is not the test's layout, is reported in a message on row 10 and
// gives false, the file closed.
bool OpenBlankDatabase(TestKind test, DbfAccess access, DbfTable& table);

// "Ошибка открытия файла с тестами (tyatest.dbf) !" and "Ошибка чтения из файла с тестами
// (tyatest.dbf) !" with the test's file.
std::string OpenFailedText(TestKind test);
std::string ReadFailedText(TestKind test);

}  // namespace zor
