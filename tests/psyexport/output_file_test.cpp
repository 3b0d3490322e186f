#include "psyexport/output_file.h"

#include <gtest/gtest.h>

#include "tests/support/files.h"
#include "tests/support/planted_link.h"
#include "tests/support/temp_folder.h"

namespace {

// An output folder another user shares: a table whose name is their link takes the link's
// place, and the file the link leads to stays as it was.
TEST(OutputFile, ALinkInPlaceOfATableIsReplaced) {
  testsupport::TempFolder out;
  for (const char* name : {"luscher.csv", "yampolsky.sav"}) {
    const testsupport::PlantedLink planted(out.path / name);
    psyexport::OutputFile file;
    ASSERT_TRUE(psyexport::CreateOutput(file, planted.link.string())) << name;
    ASSERT_TRUE(psyexport::WriteOutput(file, "rec,cards\r\n")) << name;
    ASSERT_TRUE(psyexport::CommitOutput(file)) << name;
    EXPECT_TRUE(planted.Replaced()) << name;
    EXPECT_EQ(testsupport::ReadFile(planted.link), "rec,cards\r\n") << name;
    planted.ExpectTargetUnchanged();
  }
}

}  // namespace
