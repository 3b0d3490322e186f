/*
 * Opens a test's database and reports failures on the screen. The path comes from the settings;
 * the open either succeeds or ends in one message and false. If another station holds the file,
 * AskWaitOnDatabase puts the question.
 */
#include "zor/storage/blank_database.h"

#include "core/text/fields.h"
#include "platform/base/cp866.h"
#include "zor/settings/settings.h"
#include "zor/ui/message_box.h"

namespace zor {

std::string BlankDatabasePath(TestKind test) {
  // Changes the settings in place, before the overload with two arguments builds the path from
  // them.
  RemoveBlanks(settings.*BlankDatabaseOf(test).folder);
  return BlankDatabasePath(test, settings);
}

namespace {

std::string Named(std::string_view message, TestKind test) {
  return std::string(message) + " (" + BlankDatabaseOf(test).fileName + ") !";
}

}  // namespace

std::string OpenFailedText(TestKind test) {
  return Named("Ошибка открытия файла с тестами"_cp, test);
}

std::string ReadFailedText(TestKind test) {
  return Named("Ошибка чтения из файла с тестами"_cp, test);
}

bool AskWaitOnDatabase(const DbfTable& table) {
  const std::size_t slash = table.path.rfind('/');
  // Without a slash the whole path is the name; data/tyatest.dbf gives tyatest.dbf.
  const std::string name = table.path.substr(slash == std::string::npos ? 0 : slash + 1);
  std::string question;
  question += "Файл "_cp;
  question += name;
  question += " занят на другой станции! Ещё раз (+/-) ?"_cp;
  return AskKey(10, question, "+-", '+') == '+';
}

bool OpenBlankDatabase(TestKind test, DbfAccess access, DbfTable& table) {
  // Set before the open, which may already have to wait.
  table.waitOn = AskWaitOnDatabase;
  switch (DbfOpen(BlankDatabasePath(test), BlankDatabaseOf(test).layout, access, table)) {
    case DbfOpenResult::kOk:
      return true;
    case DbfOpenResult::kOpenFailed:
      ShowMessage(10, OpenFailedText(test));
      return false;
    case DbfOpenResult::kReadFailed:
      break;
  }
  ShowMessage(10, ReadFailedText(test));
  return false;
}

}  // namespace zor
