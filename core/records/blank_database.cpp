/*
 * Ties each kind of test to its database file, the header and record lengths its layout gives, and
 * a pointer to the settings member for its folder, which BlankDatabasePath applies to the settings
 * it is given.
 */
#include "core/records/blank_database.h"

#include "core/records/blank_fields.h"
#include "core/records/blank_records.h"

namespace zor {

BlankDatabase BlankDatabaseOf(TestKind test) {
  switch (test) {
    case TestKind::kYampolsky:
      return {"tyatest.dbf",
              {DbfHeaderLength(kYampolskyFields), yampolsky_record::kSize, DbfHeads::kWellFormed},
              &Settings::tyaDbPath};
    case TestKind::kLeary:
      return {"lyrtest.dbf",
              {DbfHeaderLength(kLearyFields), leary_record::kSize, DbfHeads::kWellFormed},
              &Settings::lyrDbPath};
    // Leaves for the return below, which also serves any value without a case.
    case TestKind::kLuscher:
      break;
  }
  return {"lustest.dbf",
          {DbfHeaderLength(kLuscherFields), luscher_record::kSize, DbfHeads::kWellFormed},
          &Settings::lusDbPath};
}

std::string BlankDatabasePath(TestKind test, const Settings& settings) {
  const BlankDatabase db = BlankDatabaseOf(test);
  return FolderPrefix(settings.*db.folder) + db.fileName;
}

}  // namespace zor
