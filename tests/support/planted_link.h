// A link planted in a shared folder by another user, leading to a file outside the folder that
// the programs' user may write. Run as root, the test gives the file and the link to another
// uid; otherwise both stay the test's own, which a link check follows all the same.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/support/files.h"
#include "tests/support/temp_folder.h"

namespace testsupport {

constexpr uid_t kOtherUid = 65534;

// The file's owner, kind and identity, to see that nothing replaced or changed it.
struct FileIdentity {
  dev_t device = 0;
  ino_t inode = 0;
  uid_t owner = 0;
  mode_t mode = 0;
  bool operator==(const FileIdentity&) const = default;
};

inline FileIdentity IdentityOf(const std::filesystem::path& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) != 0) return {};
  return {st.st_dev, st.st_ino, st.st_uid, st.st_mode};
}

struct PlantedLink {
  TempFolder outside{"psy-outside-"};
  std::filesystem::path link;
  std::filesystem::path target = outside.path / "someone-elses.txt";
  std::string bytes;
  FileIdentity before;

  explicit PlantedLink(std::filesystem::path name,
                       std::string content = "a file of another user\r\n")
      : link(std::move(name)), bytes(std::move(content)) {
    WriteFile(target, bytes);
    ::chmod(target.c_str(), 0666);
    std::filesystem::create_symlink(target, link);
    if (::geteuid() == 0) {
      EXPECT_EQ(::chown(target.c_str(), kOtherUid, kOtherUid), 0);
      EXPECT_EQ(::lchown(link.c_str(), kOtherUid, kOtherUid), 0);
    }
    before = IdentityOf(target);
  }

  // The file the link led to is as it was.
  void ExpectTargetUnchanged() const {
    EXPECT_EQ(ReadFile(target), bytes) << link;
    EXPECT_TRUE(IdentityOf(target) == before) << link;
  }
  // The link is still there, leading where it led.
  bool StillALink() const {
    return std::filesystem::is_symlink(link) && std::filesystem::read_symlink(link) == target;
  }
  // The name now holds a file of its own.
  bool Replaced() const {
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(link));
  }
};

}  // namespace testsupport
