#include "core/files/file_replace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/files.h"
#include "tests/support/planted_link.h"
#include "tests/support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

constexpr char kNewText[] = "the new report\r\n";

// Writes the new text under `name`; 0, or the errno of the step that failed.
int Replace(const std::string& name) {
  core::FileReplacement file;
  if (!core::BeginReplacement(name, core::FileContent::kPersonal, file)) return errno;
  std::fputs(kNewText, file.file);
  return core::FinishReplacement(file) ? 0 : errno;
}

mode_t ModeOf(const fs::path& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

TEST(FileReplace, EveryNameEndsAsAFileOfItsOwnAndNoLinkIsFollowed) {
  testsupport::TempFolder folder;
  testsupport::TempFolder elsewhere("psy-elsewhere-");
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> plant;
  };
  const Case cases[] = {
      {"no file", [](const fs::path&) {}},
      {"an ordinary file", [](const fs::path& p) { testsupport::WriteFile(p, "old\r\n"); }},
      {"a link to nowhere", [](const fs::path& p) { fs::create_symlink("missing.txt", p); }},
      {"a link to a folder",
       [&](const fs::path& p) { fs::create_directory_symlink(elsewhere.path, p); }},
      {"a link to a character device",
       [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
  };
  for (const Case& c : cases) {
    const fs::path name = folder.path / "report.txt";
    c.plant(name);
    EXPECT_EQ(Replace(name), 0) << c.what;
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(name))) << c.what;
    EXPECT_EQ(testsupport::ReadFile(name), kNewText) << c.what;
    fs::remove(name);
    EXPECT_TRUE(fs::is_empty(folder.path)) << c.what << ": nothing left beside it";
  }
  EXPECT_TRUE(fs::is_empty(elsewhere.path));
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FileReplace, ALinkToAFileOutsideTheFolderIsReplacedAndTheFileKept) {
  testsupport::TempFolder folder;
  const testsupport::PlantedLink planted(folder.path / "lusprn.txt");
  EXPECT_EQ(Replace(planted.link), 0);
  EXPECT_TRUE(planted.Replaced());
  EXPECT_EQ(testsupport::ReadFile(planted.link), kNewText);
  planted.ExpectTargetUnchanged();
}

TEST(FileReplace, AnOrdinaryFileKeepsItsPermissions) {
  testsupport::TempFolder folder;
  const fs::path name = folder.path / "zor.ini";
  testsupport::WriteFile(name, "old");
  ::chmod(name.c_str(), 0640);
  EXPECT_EQ(Replace(name), 0);
  EXPECT_EQ(ModeOf(name) & 07777, 0640U);
}

TEST(FileReplace, AFolderIsRefused) {
  testsupport::TempFolder folder;
  fs::create_directory(folder.path / "report.txt");
  EXPECT_EQ(Replace(folder.path / "report.txt"), EISDIR);
  EXPECT_TRUE(fs::is_directory(fs::symlink_status(folder.path / "report.txt")));
}

// A pipe, as a printer device, takes the text where it is and stays what it was.
TEST(FileReplace, APipeIsWrittenInPlace) {
  testsupport::TempFolder folder;
  const fs::path name = folder.path / "printer";
  ASSERT_EQ(::mkfifo(name.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = testsupport::ReadFile(name); });
  EXPECT_EQ(Replace(name), 0);
  reader.join();
  EXPECT_EQ(received, kNewText);
  EXPECT_TRUE(S_ISFIFO(ModeOf(name)));
}

// Runs `step` in a child process of another uid; its result, or -1 when the child failed.
int AsOtherUser(const std::function<int()>& step) {
  const pid_t child = ::fork();
  if (child == 0) {
    const bool switched =
        ::setgid(testsupport::kOtherUid) == 0 && ::setuid(testsupport::kOtherUid) == 0;
    ::_exit(switched ? step() : 255);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) == 255) {
    return -1;
  }
  return WEXITSTATUS(status);
}

// The user runs the program in a folder another user shares with them, and may write the file
// the other one's link leads to: the link is replaced, or, where the folder keeps the user from
// replacing it, the report is refused; the file is never written.
TEST(FileReplace, ALinkPlantedByAnotherUserIsNeverWrittenThrough) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the program as another user beside a root-owned link";
  }
  struct Case {
    const char* what;
    mode_t folderMode;
    int result;
    bool replaced;
  };
  const Case cases[] = {
      {"a folder everyone may write", 0777, 0, true},
      {"a folder whose sticky bit keeps others' names", 01777, EPERM, false},
      {"a folder that takes no new files", 0755, EACCES, false},
  };
  for (const Case& c : cases) {
    testsupport::TempFolder shared("psy-shared-");
    testsupport::TempFolder outside("psy-outside-");
    const fs::path target = outside.path / "own.txt";
    const fs::path link = shared.path / "lusprn.txt";
    testsupport::WriteFile(target, "the user's own file\r\n");
    // The user's file, which the user may write: only the link is another's.
    ASSERT_EQ(::chown(target.c_str(), testsupport::kOtherUid, testsupport::kOtherUid), 0);
    ::chmod(outside.path.c_str(), 0755);
    fs::create_symlink(target, link);
    ::chmod(shared.path.c_str(), c.folderMode);
    EXPECT_EQ(AsOtherUser([&] { return Replace(link); }), c.result) << c.what;
    EXPECT_EQ(testsupport::ReadFile(target), "the user's own file\r\n") << c.what;
    EXPECT_EQ(fs::is_regular_file(fs::symlink_status(link)), c.replaced) << c.what;
    EXPECT_EQ(fs::is_symlink(link), !c.replaced) << c.what;
    EXPECT_EQ(std::distance(fs::directory_iterator(shared.path), fs::directory_iterator()), 1)
        << c.what << ": nothing left beside it";
  }
}

// Where the folder takes no new files, an ordinary file the user may write is rewritten where
// it is, as before.
TEST(FileReplace, AnOrdinaryFileInAFolderThatTakesNoNewFilesIsWrittenInPlace) {
  if (::geteuid() != 0) {
    GTEST_SKIP() << "needs root to run the program as another user in a root-owned folder";
  }
  testsupport::TempFolder folder;
  const fs::path name = folder.path / "zor.ini";
  testsupport::WriteFile(name, "the old settings, longer than the new ones\r\n");
  ::chmod(name.c_str(), 0666);
  ::chmod(folder.path.c_str(), 0755);
  const testsupport::FileIdentity before = testsupport::IdentityOf(name);
  EXPECT_EQ(AsOtherUser([&] { return Replace(name); }), 0);
  EXPECT_EQ(testsupport::ReadFile(name), kNewText);
  EXPECT_TRUE(testsupport::IdentityOf(name) == before);
}

}  // namespace
