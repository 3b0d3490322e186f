#include "core/files/file_replace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace core {

namespace {

std::FILE* OpenInPlace(const std::string& name) {
  return std::fopen(name.c_str(), "wb");
}

}  // namespace

bool BeginReplacement(const std::string& name, FileReplacement& out) {
  out = FileReplacement{};
  out.name = name;
  struct stat old {};
  const bool exists = ::lstat(name.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    out.file = OpenInPlace(name);
    return out.file != nullptr;
  }
  const std::string temp = name + "." + std::to_string(::getpid()) + ".$$$";
  ::unlink(temp.c_str());  // left by an earlier run of the same number
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
  if (fd < 0) {
    if (exists && (errno == EACCES || errno == EPERM)) {
      out.file = OpenInPlace(name);
      return out.file != nullptr;
    }
    return false;
  }
  // The new file keeps the permissions of the old one, a group's share included.
  if (exists) {
    ::fchmod(fd, old.st_mode & 07777);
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
