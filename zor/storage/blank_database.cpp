#include "zor/storage/blank_database.h"

#include "platform/cp866.h"
#include "zor/settings/settings.h"
#include "zor/storage/blank_records.h"
#include "zor/ui/message_box.h"
#include "zor/ui/strings.h"

namespace zor {

BlankDatabase BlankDatabaseOf(TestKind test) {
  switch (test) {
    case TestKind::kYampolsky:
      return {"tyatest.dbf", yampolsky_record::kSize, settings.tyaDbPath};
    case TestKind::kLeary:
      return {"lyrtest.dbf", leary_record::kSize, settings.lyrDbPath};
    case TestKind::kLuscher:
      break;
  }
  return {"lustest.dbf", luscher_record::kSize, settings.lusDbPath};
}

std::string BlankDatabasePath(TestKind test) {
  BlankDatabase db = BlankDatabaseOf(test);
  RemoveBlanks(db.folder);
  return std::string(db.folder) + db.fileName;
}

bool OpenBlankDatabase(TestKind test, DbfTable& table) {
  const BlankDatabase db = BlankDatabaseOf(test);
  const std::string named = std::string(" (") + db.fileName + ") !";
  switch (DbfOpen(BlankDatabasePath(test), db.recordSize, table)) {
    case DbfOpenResult::kOk:
      return true;
    case DbfOpenResult::kOpenFailed:
      ShowMessage(10, std::string("Ошибка открытия файла с тестами"_cp) + named);
      return false;
    case DbfOpenResult::kReadFailed:
      break;
  }
  ShowMessage(10, std::string("Ошибка чтения из файла с тестами"_cp) + named);
  return false;
}

}  // namespace zor
