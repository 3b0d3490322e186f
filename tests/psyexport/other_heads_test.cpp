// The export of databases of other installations and database programs: the same records under
// other descriptors, and headers that count fewer records than the file holds.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/records/blank_fields.h"
#include "export_fixture.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "tests/support/dbf_heads.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

// An export's file without the clock: a .sav header holds the second it was written at,
// and two exports may fall into different seconds.
std::string ReadFile(const std::string& path) {
  // A reason to go through this reader rather than testsupport::ReadFile: comparing raw .sav bytes
  // would fail whenever the clock ticks over between two exports.
  std::string bytes = testsupport::ReadFile(path);
  constexpr std::size_t kSavClockAt = 92;
  constexpr std::size_t kSavClockSize = 17;  // "dd Mon yy" and "hh:mm:ss"
  // The clock fills bytes 92 to 108, so a file under 109 bytes is returned as it is; replacing
  // past its end would throw or change its length. A .csv holds no such clock and is compared
  // whole.
  if (path.ends_with(".sav") && bytes.size() >= kSavClockAt + kSavClockSize) {
    bytes.replace(kSavClockAt, kSavClockSize, kSavClockSize, ' ');
  }
  return bytes;
}

// Ties a database file of the working folder to the table it is exported as, the descriptors of
// its fields and the function that makes its records. A function pointer keeps the static table
// free of vectors; each call builds the records anew.
struct Database {
  const char* file;
  const char* table;
  std::span<const zor::DbfField> fields;
  std::vector<std::string> (*records)();
};

const Database kDatabases[] = {
    {"tyatest.dbf", "yampolsky", zor::kYampolskyFields, export_fixture::YampolskyRecords},
    {"lyrtest.dbf", "leary", zor::kLearyFields, export_fixture::LearyRecords},
    {"lustest.dbf", "luscher", zor::kLuscherFields, export_fixture::LuscherRecords},
};

class OtherHeadsExport : public ::testing::Test {
 protected:
  testsupport::WorkInTempFolder folder_{"psyexport-heads-"};

  void SetUp() override {
    headless::Install(headless::Script());
    export_fixture::WriteWorkingFolder(".");
  }

  // The export into `out`: its status, and what it told in `told`.
  static int Export(const std::string& out, std::string& told) {
    psyexport::ExportOptions options;
    options.out = out;
    options.sav = true;
    testing::internal::CaptureStderr();
    const int status = psyexport::RunExport(options);
    // Taking the captured text also ends the capture, so it must follow RunExport on each path
    // before the next Export starts another. The old content of `told` is replaced, not added to.
    told = testing::internal::GetCapturedStderr();
    return status;
  }
};

TEST_F(OtherHeadsExport, TheSameRecordsUnderAnotherHeadExportTheSame) {
  std::string told;
  // The reference export has to run before the loop, which overwrites the three databases in
  // place.
  ASSERT_EQ(Export("ours", told), 0) << told;
  for (const testsupport::OtherHead& head : testsupport::kOtherHeads) {
    for (const Database& db : kDatabases) {
      const std::vector<std::string> records = db.records();
      // The count given to the head equals the records written, so nothing lies beyond it and the
      // export is expected to tell nothing.
      testsupport::WriteFile(db.file,
                             testsupport::DatabaseOf(db.fields, head, records,
                                                     static_cast<std::uint32_t>(records.size())));
    }
    // Without this a table that one head fails to produce would be found from the head before it
    // and compare equal.
    std::filesystem::remove_all("theirs");
    EXPECT_EQ(Export("theirs", told), 0) << head.what << "\n" << told;
    EXPECT_EQ(told, "") << head.what;
    for (const Database& db : kDatabases) {
      for (const char* extension : {".csv", ".sav"}) {
        const std::string name = std::string("/") + db.table + extension;
        // Two empty reads would match each other, so the reference is first shown to hold
        // something.
        EXPECT_FALSE(ReadFile("ours" + name).empty()) << name;
        EXPECT_EQ(ReadFile("theirs" + name), ReadFile("ours" + name)) << head.what << " " << name;
      }
    }
  }
}

TEST_F(OtherHeadsExport, AHeadOfOtherRecordsIsRefusedByName) {
  std::string head = testsupport::DatabaseOf(zor::kYampolskyFields, false, {}, 0);
  // A DBF file opens with a 32-byte header followed by 32-byte field descriptors, and a descriptor
  // keeps its field's length at byte 16. Byte 48 is thus the length of the first field, and the
  // descriptors no longer add up to the 315 bytes of a record.
  head[32 + 16] = 39;  // the name field one character short of the records
  testsupport::WriteFile("tyatest.dbf", head);
  std::string told;
  EXPECT_EQ(Export("out", told), 1);
  EXPECT_EQ(told,
            "psyexport: база ./tyatest.dbf не прочитана: её заголовок не описывает записи по 315 "
            "байт; таблица yampolsky не записана\n");
  EXPECT_FALSE(std::filesystem::exists("out/yampolsky.csv"));
}

TEST_F(OtherHeadsExport, RecordsBeyondTheCountAreReadAndTold) {
  std::string told;
  ASSERT_EQ(Export("counted", told), 0) << told;
  for (const Database& db : kDatabases) {
    const std::vector<std::string> records = db.records();
    // All the records are written but the head counts one, so those from the second on lie beyond
    // the count.
    testsupport::WriteFile(db.file, testsupport::DatabaseOf(db.fields, false, records, 1));
  }
  EXPECT_EQ(Export("uncounted", told), 0) << told;
  std::string expected;
  for (const Database& db : kDatabases) {
    // The messages are expected in the order of kDatabases, one a file, and the range ends at the
    // number of records the fixture makes.
    expected += "psyexport: ./" + std::string(db.file) + ", записи с 2 по " +
                std::to_string(db.records().size()) +
                ": файл держит больше записей, чем говорит его заголовок; записи прочитаны\n";
    for (const char* extension : {".csv", ".sav"}) {
      const std::string name = std::string("/") + db.table + extension;
      EXPECT_EQ(ReadFile("uncounted" + name), ReadFile("counted" + name)) << name;
    }
  }
  EXPECT_EQ(told, expected);
}

}  // namespace
