// A stored result is an event of the folder's audit log; a log that cannot take it loses no
// result, and is told once the screen is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/dbf/dbf_table.h"
#include "core/journal/audit_log.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/questionnaire.h"

namespace {

// A table that cannot be opened counts as 0, the same as an empty one, so the tests expect exactly
// 1.
std::uint32_t ResultsIn(const std::string& folder) {
  zor::DbfTable table;
  if (zor::DbfOpen(folder + "Vt3.dbf", vt3::kResultLayout, zor::DbfAccess::kRead, table) !=
      zor::DbfOpenResult::kOk) {
    return 0;
  }
  const std::uint32_t count = table.header.recordCount;
  zor::DbfClose(table);
  return count;
}

// Each call makes a new identity, so a test that looks for it in the log must keep the blank it
// stored.
core::BlankCompanion Blank() {
  return {core::NewBlankId(), 0, 0, core::StationName(), 0, 0, {}};
}

TEST(Vt3Audit, AStoredResultIsLoggedByItsIdentity) {
  testsupport::TempFolder folder;
  headless::Install(headless::Script());
  const core::BlankCompanion blank = Blank();
  vt3::StoreResult(folder.Prefix(), vt3::TestRun{}, blank, nullptr);
  ASSERT_EQ(ResultsIn(folder.Prefix()), 1U);
  const std::string log = testsupport::ReadFile(folder.path / core::kAuditLogName);
  // The tabs on both sides make the fields match whole, and the identity ties the event to this
  // very result.
  EXPECT_NE(log.find("\tvt3\tblank-added\tVt3.dbf\t" + blank.id + "\t"), std::string::npos) << log;
  EXPECT_TRUE(core::CheckAudit(folder.Prefix()).breaks.empty());
  EXPECT_TRUE(core::TellAuditFailures("vt3"));
}

TEST(Vt3Audit, ALogThatCannotBeWrittenLosesNoResultAndIsToldAfter) {
  testsupport::TempFolder folder;
  headless::Install(headless::Script());
  // A folder under the log's name cannot be opened for writing as a file, whatever rights the user
  // has.
  std::filesystem::create_directory(folder.path / core::kAuditLogName);
  vt3::StoreResult(folder.Prefix(), vt3::TestRun{}, Blank(), nullptr);
  EXPECT_EQ(ResultsIn(folder.Prefix()), 1U);
  // Capture begins after the result is stored, so the text found comes from `TellAuditFailures`
  // itself.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(core::TellAuditFailures("vt3"));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("vt3: "), std::string::npos) << told;
  EXPECT_NE(told.find(core::kAuditLogName), std::string::npos) << told;
}

}  // namespace
