// Who may read the files made in a working folder: the owner alone, or in a set-gid folder the
// owner and the folder's group, under any umask; and a file replaced keeps its group and mode.
#include <grp.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_replace.h"
#include "core/journal/audit_log.h"
#include "core/journal/record_log.h"
#include "export_fixture.h"
#include "platform/headless/headless.h"
#include "psyexport/export_run.h"
#include "psyexport/output_file.h"
#include "tests/support/files.h"
#include "tests/support/temp_folder.h"
#include "vt3/flow/results_database.h"

namespace {

namespace fs = std::filesystem;

struct FileState {
  mode_t mode = 0;
  gid_t group = 0;
};

FileState StateOf(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
  return {static_cast<mode_t>(st.st_mode & 07777), st.st_gid};
}

// Runs the group command on the name; true when it succeeded.
bool GroupCommand(const char* command, const std::string& name) {
  std::string word = name;
  char* argv[] = {const_cast<char*>(command), word.data(), nullptr};
  pid_t pid = 0;
  if (::posix_spawnp(&pid, command, nullptr, nullptr, argv, environ) != 0) return false;
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A group the test user belongs to besides its own, made for the test when run as root.
class OtherGroup {
 public:
  OtherGroup() {
    if (::geteuid() == 0) {
      name_ = "psytest" + std::to_string(::getpid());
      if (GroupCommand("groupadd", name_)) {
        made_ = true;
        if (const group* g = ::getgrnam(name_.c_str())) found_ = g->gr_gid;
      }
      if (!found_) why_ = "groupadd could not make a group";
      return;
    }
    std::vector<gid_t> groups(static_cast<std::size_t>(::getgroups(0, nullptr)));
    groups.resize(
        static_cast<std::size_t>(::getgroups(static_cast<int>(groups.size()), groups.data())));
    for (gid_t g : groups) {
      if (g != ::getegid()) found_ = g;
    }
    if (!found_) why_ = "the user belongs to no group but its own, and cannot make one";
  }
  ~OtherGroup() {
    if (made_) GroupCommand("groupdel", name_);
  }
  OtherGroup(const OtherGroup&) = delete;
  OtherGroup& operator=(const OtherGroup&) = delete;

  bool found() const { return found_.has_value(); }
  gid_t gid() const { return *found_; }
  const std::string& why() const { return why_; }

 private:
  std::string name_;
  std::string why_;
  std::optional<gid_t> found_;
  bool made_ = false;
};

// Packs Vt3.dbf of the current folder, leaving Vt3.bak beside it.
void PackResults() {
  zor::DbfTable table;
  ASSERT_EQ(zor::DbfOpen("Vt3.dbf", vt3::kResultLayout, zor::DbfAccess::kReadWrite, table),
            zor::DbfOpenResult::kOk);
  EXPECT_EQ(zor::DbfPack(table, "Vt3.dbf"), 0);
  zor::DbfClose(table);
}

// Makes in the current folder a file of every kind the programs make: results tables, the
// companion tables, a pack and its backup, a journal, a report and the exports.
std::vector<fs::path> MakeEveryKind() {
  export_fixture::WriteWorkingFolder(".");
  PackResults();
  core::RecordLog log;
  EXPECT_TRUE(core::CreateLog("run", "jrn", "LOG1", log));
  core::CloseLog(log);
  core::FileReplacement report;
  EXPECT_TRUE(core::BeginReplacement("report.txt", core::FileContent::kPersonal, report));
  EXPECT_TRUE(core::FinishReplacement(report));
  const core::AuditEntry event{core::AuditEvent::kBlankAdded, "zor", "tyatest.dbf", "id"};
  EXPECT_EQ(core::WriteAudit("", {&event, 1}), 0);
  fs::create_directory("out");
  psyexport::ExportOptions options;
  options.out = "out";
  EXPECT_EQ(psyexport::RunExport(options), 0);

  std::vector<fs::path> made = {
      "Vt3.dbf", "Vt3.bak",    "Vt3_blanks.dbf",   "tyatest_blanks.dbf", "lustest_blanks.dbf",
      "run.jrn", "report.txt", core::kAuditLogName};
  for (const fs::directory_entry& e : fs::directory_iterator("out")) made.push_back(e.path());
  EXPECT_GT(made.size(), 8U) << "no export written";
  return made;
}

TEST(FileModes, EveryPersonalFileIsTheOwnersOrTheSharedFoldersGroups) {
  const OtherGroup other;
  struct Case {
    mode_t umask;
    bool shared;
    mode_t expected;
  };
  const Case cases[] = {
      {022, false, 0600}, {077, false, 0600}, {022, true, 0640},
      {077, true, 0600},  {007, true, 0660},
  };
  for (const Case& c : cases) {
    if (c.shared && !other.found()) {
      std::printf("set-gid folder not tried: %s\n", other.why().c_str());
      continue;
    }
    const std::string what = "umask " + std::to_string(c.umask) + (c.shared ? " shared" : "");
    testsupport::WorkInTempFolder folder("file-modes-");
    if (c.shared) {
      ASSERT_EQ(::chown(".", static_cast<uid_t>(-1), other.gid()), 0);
      ASSERT_EQ(::chmod(".", 02770), 0);
    }
    headless::Install(headless::Script());
    const mode_t previous = ::umask(c.umask);
    const std::vector<fs::path> made = MakeEveryKind();
    ::umask(previous);
    const gid_t group = StateOf(".").group;
    for (const fs::path& path : made) {
      const FileState state = StateOf(path);
      EXPECT_EQ(state.mode, c.expected) << what << ": " << path;
      EXPECT_EQ(state.group, group) << what << ": " << path;
    }
  }
  if (!other.found()) GTEST_SKIP() << other.why();
}

// A rewrite takes the old file's place with the old file's group and mode, however open they
// are: what the owner set stays set.
TEST(FileModes, ARewriteKeepsTheGroupAndModeOfTheFileItReplaces) {
  const OtherGroup other;
  if (!other.found()) GTEST_SKIP() << other.why();
  testsupport::WorkInTempFolder folder("file-modes-");
  headless::Install(headless::Script());
  export_fixture::WriteWorkingFolder(".");
  testsupport::WriteFile("report.txt", "old\r\n");
  fs::create_directory("out");
  testsupport::WriteFile("out/vt3.csv", "old\r\n");
  const mode_t previous = ::umask(077);
  for (const char* name : {"Vt3.dbf", "report.txt", "out/vt3.csv"}) {
    ASSERT_EQ(::chown(name, static_cast<uid_t>(-1), other.gid()), 0);
    ASSERT_EQ(::chmod(name, 0644), 0);
  }
  PackResults();
  core::FileReplacement report;
  ASSERT_TRUE(core::BeginReplacement("report.txt", core::FileContent::kPersonal, report));
  EXPECT_TRUE(core::FinishReplacement(report));
  psyexport::OutputFile out;
  ASSERT_TRUE(psyexport::CreateOutput(out, "out/vt3.csv"));
  EXPECT_TRUE(psyexport::CommitOutput(out));
  ::umask(previous);
  for (const char* name : {"Vt3.dbf", "report.txt", "out/vt3.csv"}) {
    const FileState state = StateOf(name);
    EXPECT_EQ(state.mode, 0644) << name;
    EXPECT_EQ(state.group, other.gid()) << name;
  }
}

}  // namespace
