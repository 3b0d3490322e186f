/*
 * Puts an audit log, whose lines are chained by SHA-256, to the test, after checking the digest
 * itself against known values. Each log test writes events into a fresh temporary folder, then
 * reads the file back as text or asks CheckAudit for the number of lines and the positions where
 * the chain breaks. The chain is then tried against edited files, two writers at once, a pack of a
 * table in the same folder and a limit on the file's size.
 */
#include "core/journal/audit_log.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "core/journal/sha256.h"
#include "tests/support/files.h"
#include "tests/support/small_disk.h"
#include "tests/support/temp_folder.h"

namespace {

TEST(Sha256, KnownDigestsAcrossBlockEnds) {
  struct Case {
    std::string text;
    const char* digest;
  };
  // The texts are 0, 3, 56 and 1000000 bytes long. Padding adds at least a marker byte and an
  // 8-byte length, so 56 bytes grow to 65 and spill into a second 64-byte block, while 1000000
  // bytes are exactly 15625 blocks and the padding takes one more.
  const Case cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::Sha256Hex(c.text), c.digest) << c.text.size();
}

// Logs a single event, passed as a span of one entry, and returns WriteAudit's result: 0, or an
// errno such as EFBIG.
int Write(const std::string& folder, core::AuditEvent event, const std::string& blank) {
  const core::AuditEntry entry{event, "zor", "tyatest.dbf", blank};
  return core::WriteAudit(folder, {&entry, 1});
}

// Keeps the line break at the end of each line, so that Joined can put the text together again.
// Text after the last break is dropped: "a\nb" gives only "a\n".
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t at = 0;
  for (std::size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
    lines.push_back(text.substr(at, end - at + 1));
  }
  return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line;
  return text;
}

TEST(AuditLog, EveryLineNamesTheEventAndIsChainedOnTheOneBefore) {
  testsupport::TempFolder folder;
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(Write(folder.path, core::AuditEvent::kBlankAdded, "id-" + std::to_string(i)), 0);
  }
  const std::string text = testsupport::ReadFile(folder.path / core::kAuditLogName);
  const std::vector<std::string> lines = LinesOf(text);
  ASSERT_EQ(lines.size(), 5U);
  // The last word is the digest of the whole previous line without its line break, so the break is
  // cut off before hashing.
  EXPECT_NE(lines[2].find("\tzor\tblank-added\ttyatest.dbf\tid-2\t" +
                          core::Sha256Hex(lines[1].substr(0, lines[1].size() - 1)) + "\n"),
            std::string::npos)
      << lines[2];
  const core::AuditCheck whole = core::CheckAudit(folder.path);
  EXPECT_EQ(whole.lines, 5U);
  EXPECT_TRUE(whole.breaks.empty());

  // The breaks are counted from 1 in the damaged file, not in the file as first written.
  struct Damage {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::size_t> breaks;
  };
  std::vector<std::string> edited = lines;
  edited[1].replace(edited[1].find("id-1"), 4, "id-9");
  const Damage damages[] = {
      {"the first line removed", {lines[1], lines[2], lines[3], lines[4]}, {1}},
      {"a line removed", {lines[0], lines[1], lines[3], lines[4]}, {3}},
      {"a line edited", edited, {3}},
      {"two lines swapped", {lines[0], lines[2], lines[1], lines[3], lines[4]}, {2, 3, 4}},
      {"the last line cut short", {lines[0], lines[1], lines[2], lines[3].substr(0, 20)}, {4}},
  };
  for (const Damage& d : damages) {
    // The whole log is written anew for each case, so no damage carries over to the next.
    testsupport::WriteFile(folder.path / core::kAuditLogName, Joined(d.lines));
    const core::AuditCheck check = core::CheckAudit(folder.path);
    EXPECT_EQ(check.breaks, d.breaks) << d.what;
  }
}

// A name or a line break in a field stays in its field: the line keeps its eight words.
TEST(AuditLog, AFieldCannotStartANewLineOrWord) {
  testsupport::TempFolder folder;
  ASSERT_EQ(Write(folder.path, core::AuditEvent::kBlankDeleted, "a\tb\nc"), 0);
  const std::string text = testsupport::ReadFile(folder.path / core::kAuditLogName);
  EXPECT_EQ(LinesOf(text).size(), 1U);
  // Eight words have seven tabs between them; the tab inside the blank's name would make an eighth
  // if it were written as it is.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\t'), 7);
  EXPECT_TRUE(core::CheckAudit(folder.path).breaks.empty());
}

TEST(AuditLog, TwoProcessesWritingAtOnceLoseAndTearNoLine) {
  testsupport::TempFolder folder;
  constexpr int kEach = 200;
  pid_t children[2] = {};
  for (int c = 0; c < 2; ++c) {
    children[c] = ::fork();
    ASSERT_GE(children[c], 0);
    if (children[c] == 0) {
      int failed = 0;
      for (int i = 0; i < kEach; ++i) {
        // The name holds the process and the count, so each of the 400 lines can be looked for
        // afterwards.
        const std::string blank = "p" + std::to_string(c) + "-" + std::to_string(i);
        failed += Write(folder.path, core::AuditEvent::kBlankAnalysed, blank) != 0;
      }
      ::_exit(failed == 0 ? 0 : 1);
    }
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const core::AuditCheck check = core::CheckAudit(folder.path);
  EXPECT_EQ(check.lines, 2U * kEach);
  EXPECT_TRUE(check.breaks.empty());
  const std::string text = testsupport::ReadFile(folder.path / core::kAuditLogName);
  for (int c = 0; c < 2; ++c) {
    for (int i = 0; i < kEach; ++i) {
      // The tabs on both sides keep "p0-1" from being found inside "p0-10".
      const std::string blank = "\tp" + std::to_string(c) + "-" + std::to_string(i) + "\t";
      EXPECT_NE(text.find(blank), std::string::npos) << blank;
    }
  }
}

TEST(AuditLog, APackLeavesTheLogAsItWas) {
  testsupport::TempFolder folder;
  ASSERT_EQ(Write(folder.path, core::AuditEvent::kBlankAdded, "id-1"), 0);
  const std::string before = testsupport::ReadFile(folder.path / core::kAuditLogName);
  const std::string database = folder.Prefix() + "tyatest.dbf";
  static constexpr zor::DbfField kFields[] = {{"FAM", 'C', 10}};
  testsupport::WriteFile(database, zor::MakeEmptyDbf(kFields, 2026, 12, 13));
  zor::DbfTable table;
  const zor::DbfLayout layout{zor::DbfHeaderLength(kFields), zor::DbfRecordLength(kFields)};
  ASSERT_EQ(zor::DbfOpen(database, layout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  ASSERT_EQ(zor::DbfPack(table, database), 0);
  zor::DbfClose(table);
  EXPECT_EQ(testsupport::ReadFile(folder.path / core::kAuditLogName), before);
  // The next event must still chain on the line written before the pack.
  ASSERT_EQ(Write(folder.path, core::AuditEvent::kBlankDeleted, "id-1"), 0);
  EXPECT_TRUE(core::CheckAudit(folder.path).breaks.empty());
}

// A full disk: the event is refused with the reason, and the log stays whole for the next.
TEST(AuditLog, AnEventThatDoesNotFitIsRefusedAndTheLogStaysWhole) {
  testsupport::TempFolder folder;
  ASSERT_EQ(Write(folder.path, core::AuditEvent::kBlankAdded, "id-1"), 0);
  const std::string path = (folder.path / core::kAuditLogName).string();
  const std::string before = testsupport::ReadFile(path);
  {
    // The digest alone takes 64 characters, so a new line cannot fit into the 40 bytes left. The
    // inner block ends the limit before the same event is written again.
    const testdisk::FileSizeLimit limit(before.size() + 40);
    EXPECT_EQ(Write(folder.path, core::AuditEvent::kBlankPrinted, "id-1"), EFBIG);
  }
  EXPECT_EQ(testsupport::ReadFile(path), before);
  ASSERT_EQ(Write(folder.path, core::AuditEvent::kBlankPrinted, "id-1"), 0);
  const core::AuditCheck check = core::CheckAudit(folder.path);
  EXPECT_EQ(check.lines, 2U);
  EXPECT_TRUE(check.breaks.empty());
}

}  // namespace
