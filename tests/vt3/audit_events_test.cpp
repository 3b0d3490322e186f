// A stored result is an event of the folder's audit log; a log that cannot take it loses no
// result, and is told once the screen is closed.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/audit_log.h"
#include "core/records/companions.h"
#include "core/records/vt3_results.h"
#include "platform/headless/headless.h"
#include "run_keys.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/questionnaire.h"
#include "vt3/flow/report.h"

namespace {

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

// The lines of the folder's log, each from its program on, without the link to the line before.
std::vector<std::string> Events(const testsupport::TempFolder& folder) {
  std::vector<std::string> events;
  std::istringstream text(testsupport::ReadFile(folder.path / core::kAuditLogName));
  for (std::string line; std::getline(text, line);) {
    std::size_t at = 0;
    for (int tab = 0; tab < 3 && at != std::string::npos; ++tab) at = line.find('\t', at + 1);
    const std::size_t link = line.rfind('\t');
    events.push_back(at == std::string::npos ? line : line.substr(at + 1, link - at - 1));
  }
  return events;
}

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
  EXPECT_NE(log.find("\tvt3\tblank-added\tVt3.dbf\t" + blank.id + "\t"), std::string::npos) << log;
  EXPECT_TRUE(core::CheckAudit(folder.Prefix()).breaks.empty());
  EXPECT_TRUE(core::TellAuditFailures("vt3"));
}

TEST(Vt3Audit, ALogThatCannotBeWrittenLosesNoResultAndIsToldAfter) {
  testsupport::TempFolder folder;
  headless::Install(headless::Script());
  std::filesystem::create_directory(folder.path / core::kAuditLogName);
  vt3::StoreResult(folder.Prefix(), vt3::TestRun{}, Blank(), nullptr);
  EXPECT_EQ(ResultsIn(folder.Prefix()), 1U);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(core::TellAuditFailures("vt3"));
  const std::string told = testing::internal::GetCapturedStderr();
  EXPECT_NE(told.find("vt3: "), std::string::npos) << told;
  EXPECT_NE(told.find(core::kAuditLogName), std::string::npos) << told;
}

// The report to its file and its copy in the archive are two events, both under the identity
// the run was stored with; a report that cannot be written logs nothing.
TEST(Vt3Audit, AReportAndItsArchiveAreLoggedUnderTheStoredIdentity) {
  testsupport::WorkInTempFolder dir;
  const testsupport::TempFolder& folder = dir.folder;
  headless::Script s;
  vt3test::TestRunKeys(s);
  // Refused, as the folder is missing; then written.
  s.Gap(10).Text("nofolder/report.txt").Key(pc::key::kEnter);
  s.Text("report.txt").Key(pc::key::kEnter);
  vt3test::Start(s);
  vt3::TestRun run;
  vt3::RunTest(folder.Prefix(), run);
  ASSERT_EQ(Events(folder).size(), 1U);
  vt3::PrintResults(folder.Prefix(), run);
  EXPECT_TRUE(headless::ScriptDone());
  ASSERT_EQ(run.id.size(), 36U);
  const std::string stored = "vt3\tblank-added\tVt3.dbf\t" + run.id;
  const std::string printed = "vt3\tblank-printed\tVt3.dbf\t" + run.id;
  EXPECT_EQ(Events(folder), (std::vector<std::string>{stored, printed, printed}));
  EXPECT_TRUE(std::filesystem::exists(folder.path / "report.txt"));
  EXPECT_TRUE(core::CheckAudit(folder.Prefix()).breaks.empty());
  EXPECT_TRUE(core::TellAuditFailures("vt3"));
}

}  // namespace
