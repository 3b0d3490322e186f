// The opening of a test's database for a blank operation, with its questions and messages on
// the screen.
#pragma once

#include <string>

#include "core/dbf/dbf_table.h"
#include "core/records/blank_database.h"
#include "core/records/test_kind.h"

namespace zor {

// The file's name, as the core gives it for the settings; the blanks of the test's folder are
// removed in the settings themselves, so that they are saved without them.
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
