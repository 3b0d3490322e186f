#include "core/files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

namespace {

// Writes where the name is: a printer device or a pipe, or an ordinary file in a folder that
// takes no new files. O_NOFOLLOW and the second look keep a name swapped for a link meanwhile
// from being written through.
std::FILE* OpenInPlace(const std::string& name, bool ordinary) {
  const int fd = ::open(name.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  int err = ::fstat(fd, &st) == 0 ? 0 : errno;
  const bool device = S_ISCHR(st.st_mode) || S_ISFIFO(st.st_mode);
  if (err == 0 && (ordinary ? !S_ISREG(st.st_mode) : !device)) err = EINVAL;
  if (err == 0 && ordinary && ::ftruncate(fd, 0) != 0) err = errno;
  std::FILE* file = err == 0 ? ::fdopen(fd, "wb") : nullptr;
  if (file == nullptr) {
    err = err != 0 ? err : errno;
    ::close(fd);
    errno = err;
  }
  return file;
}

}  // namespace

bool BeginReplacement(const std::string& name, FileContent content, FileReplacement& out) {
  out = FileReplacement{};
  out.name = name;
  struct stat old {};
  const bool exists = ::lstat(name.c_str(), &old) == 0;
  if (exists && (S_ISCHR(old.st_mode) || S_ISFIFO(old.st_mode))) {
    out.file = OpenInPlace(name, false);
    return out.file != nullptr;
  }
  if (exists && !S_ISREG(old.st_mode) && !S_ISLNK(old.st_mode)) {
    errno = S_ISDIR(old.st_mode) ? EISDIR : EINVAL;
    return false;
  }
  const std::string temp = name + "." + std::to_string(::getpid()) + ".$$$";
  ::unlink(temp.c_str());  // left by an earlier run of the same number
  const int fd =
      ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, NewFileMode(name, content));
  if (fd < 0) {
    const int err = errno;
    if (exists && S_ISREG(old.st_mode) && (err == EACCES || err == EPERM)) {
      out.file = OpenInPlace(name, true);
      return out.file != nullptr;
    }
    errno = err;
    return false;
  }
  // One that replaces a link gets those of any new file.
  if (exists && S_ISREG(old.st_mode)) {
    KeepModeOf(fd, old);
  }
  out.file = ::fdopen(fd, "wb");
  if (out.file == nullptr) {
    const int err = errno;
    ::close(fd);
    ::unlink(temp.c_str());
    errno = err;
    return false;
  }
  out.temp = temp;
  return true;
}

bool FinishReplacement(FileReplacement& out) {
  std::FILE* file = out.file;
  out.file = nullptr;
  bool whole = std::ferror(file) == 0;
  int err = whole ? 0 : EIO;
  if (std::fflush(file) != 0 || (!out.temp.empty() && ::fdatasync(::fileno(file)) != 0)) {
    whole = false;
    err = errno;
  }
  if (std::fclose(file) != 0 && whole) {
    whole = false;
    err = errno;
  }
  if (!out.temp.empty()) {
    if (whole && std::rename(out.temp.c_str(), out.name.c_str()) != 0) {
      whole = false;
      err = errno;
    }
    if (!whole) {
      ::unlink(out.temp.c_str());
    }
  }
  errno = err;
  return whole;
}

void AbandonReplacement(FileReplacement& out) {
  if (out.file != nullptr) {
    std::fclose(out.file);
    out.file = nullptr;
  }
  if (!out.temp.empty()) {
    ::unlink(out.temp.c_str());
  }
}

}  // namespace core
