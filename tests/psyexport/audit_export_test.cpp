// An export is an event of the working folder's audit log, one line per table written.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/journal/audit_log.h"
#include "export_fixture.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

// Exports twice into the same folder name: first with a log that can be written, then with one
// that cannot. The second run must still return 0 and write its tables.
TEST(ExportAudit, EveryTableWrittenIsLoggedAndAFailedLogLeavesTheTables) {
  testsupport::WorkInTempFolder folder("export-audit-");
  headless::Install(headless::Script());
  export_fixture::WriteWorkingFolder(".");
  std::filesystem::create_directory("out");
  psyexport::ExportOptions options;
  options.out = "out";
  ASSERT_EQ(psyexport::RunExport(options), 0);
  const std::string log = testsupport::ReadFile(core::kAuditLogName);
  for (const char* table : {"tyatest.dbf", "lyrtest.dbf", "lustest.dbf", "Vt3.dbf"}) {
    // The tabs on both sides make each field match whole, so a longer table name cannot pass for
    // this one.
    EXPECT_NE(log.find(std::string("\tpsyexport\tblank-exported\t") + table + "\t*\t"),
              std::string::npos)
        << table << "\n"
        << log;
  }
  const core::AuditCheck check = core::CheckAudit(".");
  EXPECT_EQ(check.lines, 4U);
  EXPECT_TRUE(check.breaks.empty());

  std::filesystem::remove(core::kAuditLogName);
  // A directory under the log's name cannot be opened for writing, which makes the logging fail.
  std::filesystem::create_directory(core::kAuditLogName);
  // Clearing the first run's tables means that the vt3.csv found below comes from the second.
  std::filesystem::remove_all("out");
  std::filesystem::create_directory("out");
  testing::internal::CaptureStderr();
  EXPECT_EQ(psyexport::RunExport(options), 0);
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("журнал аудита"), std::string::npos) << told;
  EXPECT_TRUE(std::filesystem::exists("out/vt3.csv"));
}

}  // namespace
