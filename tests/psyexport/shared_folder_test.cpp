// A working folder shared by two users through a group: one stores a blank, the other reads,
// corrects and exports it, and every file stays the group's, 0660, every folder 2770; a user
// outside the group reads nothing. Run as root, which makes the users and the group for it.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/journal/audit_log.h"
#include "core/records/blank_database.h"
#include "core/store/blank_store.h"
#include "export_fixture.h"
#include "psyexport/export_run.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Runs the command; true when it ended with status 0.
bool Command(std::vector<std::string> args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const bool spawned = ::posix_spawnp(&pid, argv[0], &quiet, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&quiet);
  int status = 0;
  return spawned && ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
}

struct Account {
  std::string name;
  uid_t uid = 0;
  gid_t gid = 0;
};

// A group and three users made for the test, the first two in the group; removed after.
struct SharingUsers {
  std::string group = "psyg" + std::to_string(::getpid());
  gid_t gid = 0;
  std::vector<Account> users;
  std::string why;  // why there are none

  SharingUsers() {
    if (!Command({"groupadd", group})) {
      why = "groupadd could not make the group " + group;
      return;
    }
    gid = ::getgrnam(group.c_str())->gr_gid;
    for (const char* role : {"a", "b", "c"}) {
      const std::string name = "psy" + std::string(role) + std::to_string(::getpid());
      std::vector<std::string> add = {"useradd", "-M", "-N", "-s", "/usr/sbin/nologin"};
      if (role[0] != 'c') add.insert(add.end(), {"-G", group});
      add.push_back(name);
      const passwd* entry = Command(add) ? ::getpwnam(name.c_str()) : nullptr;
      if (entry == nullptr) {
        why = "useradd could not make the user " + name;
        return;
      }
      users.push_back({name, entry->pw_uid, entry->pw_gid});
    }
  }
  ~SharingUsers() {
    for (const Account& user : users) Command({"userdel", user.name});
    Command({"groupdel", group});
  }
  SharingUsers(const SharingUsers&) = delete;
  SharingUsers& operator=(const SharingUsers&) = delete;
  bool Made() const { return users.size() == 3; }
};

// Runs `work` as the user (in the group when `member`) with umask 007 in `folder`, as a
// process of its own; its status, 0 when the work was done.
int AsUser(const Account& user, gid_t group, bool member, const std::string& folder,
           const std::function<int()>& work) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    const bool become = ::setgroups(member ? 1 : 0, &group) == 0 && ::setgid(user.gid) == 0 &&
                        ::setuid(user.uid) == 0;
    ::umask(007);
    ::_exit(!become ? 90 : ::chdir(folder.c_str()) != 0 ? 91 : work());
  }
  int status = 0;
  return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 99;
}

std::string LuscherRecord(const char* name) {
  return export_fixture::Record<zor::LuscherBlank, export_fixture::kLus>(
      export_fixture::Luscher(name, 'w', "34251607"));
}

zor::BlankDatabase Luscher() {
  return zor::BlankDatabaseOf(zor::TestKind::kLuscher);
}

core::BlankCompanion Run() {
  return {core::NewBlankId(), 1767000000, 1767000600, "kabinet-2", 0, 0, {}};
}

// User A: a blank stored, and its event.
int StoreFirst() {
  zor::DbfTable table;
  if (zor::DbfOpen(Luscher().fileName, Luscher().layout, zor::DbfAccess::kReadWrite, table) !=
      zor::DbfOpenResult::kOk) {
    return 10;
  }
  const bool stored = zor::StoreBlank(nullptr, table, LuscherRecord("Зайцева Ольга"), Run()) ==
                      zor::StoreResult::kStored;
  zor::DbfClose(table);
  const core::AuditEntry event{core::AuditEvent::kBlankAdded, "zor", Luscher().fileName, "-"};
  return !stored ? 11 : core::WriteAudit("", {&event, 1}) != 0 ? 12 : 0;
}

// User B: A's blank read and corrected, which rewrites the database, then everything exported
// with the reports.
int CorrectAndExport() {
  zor::DbfTable table;
  if (zor::DbfOpen(Luscher().fileName, Luscher().layout, zor::DbfAccess::kReadWrite, table) !=
      zor::DbfOpenResult::kOk) {
    return 20;
  }
  std::string was(Luscher().layout.recordLength, ' ');
  const bool read =
      zor::DbfRecordsHeld(table) == 1 && zor::DbfReadRecord(table, was.data(), 0) == 0;
  const bool corrected = read && zor::StoreCorrection(nullptr, table, Luscher().fileName, 0, was,
                                                      LuscherRecord("Зайцева Ольга Ивановна"),
                                                      Run()) == zor::StoreResult::kStored;
  zor::DbfClose(table);
  if (!corrected) return read ? 22 : 21;
  psyexport::ExportOptions options;
  options.out = "export";
  options.reports = true;
  return psyexport::RunExport(options) == 0 ? 0 : 23;
}

// User C, outside the group: the database is not to be read.
int ReadOutside(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY);
  if (fd >= 0) ::close(fd);
  return fd < 0 && errno == EACCES ? 0 : 30;
}

TEST(SharedFolder, TwoUsersOfTheGroupShareItAndNobodyElseReadsIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to make two users and their group";
  const SharingUsers users;
  if (!users.Made()) GTEST_SKIP() << users.why;
  const testsupport::TempFolder base("psy-shared-");
  ASSERT_EQ(::chmod(base.path.c_str(), 0755), 0);
  const std::string folder = base.Prefix() + "work";
  // What psytests-folder --group runs, by root with the umask the shared folder asks for.
  const mode_t umask = ::umask(007);
  const bool prepared =
      Command({PSY_PREPARE_WORKDIR, "--group", users.group, PSY_WORKDIR_STAGE, folder});
  ::umask(umask);
  ASSERT_TRUE(prepared);

  ASSERT_EQ(AsUser(users.users[0], users.gid, true, folder, StoreFirst), 0);
  ASSERT_EQ(AsUser(users.users[1], users.gid, true, folder, CorrectAndExport), 0);
  // From the folder above, since the shared one does not let C in at all.
  EXPECT_EQ(AsUser(users.users[2], users.gid, false, base.path.string(),
                   [] { return ReadOutside("work/lustest.dbf"); }),
            0);

  // Every file is the group's; the personal ones (the databases and all the users made) and
  // the folders are the group's alone.
  std::vector<std::string> made;
  for (const fs::directory_entry& e : fs::recursive_directory_iterator(folder)) {
    struct stat st {};
    ASSERT_EQ(::lstat(e.path().c_str(), &st), 0);
    const mode_t mode = st.st_mode & 07777;
    EXPECT_EQ(st.st_gid, users.gid) << e.path();
    if (st.st_uid != 0) made.push_back(e.path().filename().string());
    if (S_ISDIR(st.st_mode)) {
      EXPECT_EQ(mode, 02770u) << e.path();
    } else if (st.st_uid != 0 || e.path().extension() == ".dbf") {
      EXPECT_EQ(mode, 0660u) << e.path();
    }
  }
  // The corrected database and its companion rows, the audit log, the export and its reports.
  for (const char* name :
       {"lustest.dbf", "lustest_blanks.dbf", "audit.log", "export", "luscher.csv", "reports"}) {
    EXPECT_NE(std::find(made.begin(), made.end(), name), made.end()) << name;
  }
}

}  // namespace
