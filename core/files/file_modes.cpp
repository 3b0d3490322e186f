/*
 * Picks the mode of a new file from its content and its folder's set-gid bit, and carries an old
 * file's group and mode over to its replacement.
 */
#include "core/files/file_modes.h"

#include <sys/stat.h>
#include <unistd.h>

namespace core {

mode_t NewFileMode(const std::string& path, FileContent content) {
  if (content == FileContent::kOpen) return 0666;
  const std::size_t slash = path.rfind('/');
  // Keeps the slash, so "/a" looks at "/" and not at an empty path.
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  struct stat st {};
  const bool shared = ::stat(folder.c_str(), &st) == 0 && (st.st_mode & S_ISGID) != 0;
  return shared ? 0660 : 0600;
}

void KeepModeOf(int fd, const struct stat& old) {
  mode_t mode = old.st_mode & 07777;
  struct stat now {};
  if (::fstat(fd, &now) == 0 && now.st_gid != old.st_gid && ::fchown(fd, -1, old.st_gid) != 0) {
    mode &= ~mode_t{070};
  }
  ::fchmod(fd, mode);
}

}  // namespace core
