/*
 * Appends one sample run to a results table in a fresh temporary folder and checks what the caller
 * gets back. Each case writes the table file beforehand or leaves it missing. A stored run is then
 * looked up again through the count and the stored-run check, while a failed one must report its
 * step and errno and leave the file as it was.
 */
#include "core/records/vt3_results.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

#include "platform/headless/headless.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace {

vt3::TestRun SampleRun() {
  vt3::TestRun run;
  run.respondent.surname = "SMITH";
  run.respondent.respondentSex = vt3::kMale;
  run.respondent.birthYear = 75;
  run.scores = {13, 8, 4};
  return run;
}

// What the append gives back for the program to show: a stored run, or the failed step and
// its errno, the file as it was.
TEST(AppendRunRecord, FailuresNameTheStepAndTheError) {
  struct Case {
    const char* what;
    std::optional<std::string> file;  // Vt3.dbf before, none when missing
    const char* folder;
    vt3::ResultAppend result;
    zor::DbfStep step;
    int err;
  };
  // Step and errno are compared for failed cases only, so kRead and 0 in the first row are mere
  // fillers.
  const Case cases[] = {
      {"a new table", std::nullopt, "", vt3::ResultAppend::kStored, zor::DbfStep::kRead, 0},
      {"no folder", std::nullopt, "none/", vt3::ResultAppend::kFailed, zor::DbfStep::kCreate,
       ENOENT},
      {"a short header", std::string("\x03\x7E"), "", vt3::ResultAppend::kFailed,
       zor::DbfStep::kRead, 0},
  };
  headless::Install(headless::Script());
  for (const Case& c : cases) {
    testsupport::TempFolder dir;
    // Nothing creates the folder "none/", which is why creating the table inside it ends in
    // ENOENT.
    const std::string path = dir.Prefix() + c.folder + vt3::kResultsFileName;
    if (c.file) testsupport::WriteFile(path, *c.file);
    const vt3::ResultAppendOutcome outcome = vt3::AppendRunRecord(path, SampleRun(), nullptr);
    EXPECT_EQ(outcome.result, c.result) << c.what;
    if (c.result == vt3::ResultAppend::kFailed) {
      EXPECT_EQ(outcome.fault.step, c.step) << c.what;
      EXPECT_EQ(outcome.fault.err, c.err) << c.what;
      // Without a file beforehand c.file is nullopt, so a failed append must not leave a new file
      // behind either.
      EXPECT_EQ(testsupport::TryReadFile(path), c.file) << c.what;
    } else {
      EXPECT_EQ(vt3::ResultsHeld(dir.Prefix()), 1U) << c.what;
      EXPECT_TRUE(vt3::ResultStored(dir.Prefix(), 0, SampleRun())) << c.what;
      // Records count from 0: after one append index 1 lies past the end and must give false.
      EXPECT_FALSE(vt3::ResultStored(dir.Prefix(), 1, SampleRun())) << c.what;
    }
  }
}

}  // namespace
