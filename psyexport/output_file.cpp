/*
 * Carries an output from a temporary file to its final name: CreateOutput, any number of
 * WriteOutput calls, then CommitOutput. OutputFile holds the state between them: a non-null file
 * is a stream to close, a non-empty temporary a file to remove. Discard acts on both and serves
 * the destructor and the failure paths.
 */
#include "psyexport/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "core/files/file_modes.h"

namespace psyexport {

namespace {

// Clears what it releases, so a second call does nothing.
void Discard(OutputFile& out) {
  if (out.file != nullptr) {
    std::fclose(out.file);
    out.file = nullptr;
  }
  if (!out.temporary.empty()) {
    unlink(out.temporary.c_str());
    out.temporary.clear();
  }
}

}  // namespace

OutputFile::~OutputFile() {
  Discard(*this);
}

bool CreateOutput(OutputFile& out, const std::string& path) {
  Discard(out);
  out.path = path;
  out.written = 0;
  out.onTheWay = 0;
  // The temporary stays in the target's folder because rename cannot cross file systems:
  // "out/a.csv" is written as "out/.a.csv." and six characters chosen by mkstemp.
  std::size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string pattern = folder + "." + name + ".XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  int fd = mkstemp(buffer.data());
  if (fd < 0) {
    return false;
  }
  out.temporary = buffer.data();
  // The finished file keeps the group and permissions of the one it replaces; a new one gets
  // those of a personal file under the umask, not the bare 0600 of mkstemp.
  struct stat old {};
  // lstat does not follow a symbolic link, so a link counts as no regular file and is itself
  // replaced by the rename.
  if (::lstat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
    core::KeepModeOf(fd, old);
  } else {
    // The umask can be read only by setting it, hence the second call to put it back.
    const mode_t mask = umask(0);
    umask(mask);
    fchmod(fd, core::NewFileMode(path, core::FileContent::kPersonal) & ~mask);
  }
  out.file = fdopen(fd, "wb");
  if (out.file == nullptr) {
    // Kept aside because close and the clean-up may change errno.
    int error = errno;
    close(fd);
    Discard(out);
    errno = error;
    return false;
  }
  return true;
}

bool WriteOutput(OutputFile& out, std::string_view bytes) {
  constexpr std::uint64_t kWritebackBytes = std::uint64_t{8} << 20;
  if (std::fwrite(bytes.data(), 1, bytes.size(), out.file) != bytes.size()) {
    return false;
  }
  out.written += bytes.size();
  if (out.written - out.onTheWay >= kWritebackBytes) {
    // sync_file_range sees only what the kernel has, so the stdio buffer must be emptied first.
    if (std::fflush(out.file) != 0) {
      return false;
    }
    // Only a start: whatever fails shows again at the fsync of the commit.
    sync_file_range(fileno(out.file), static_cast<off64_t>(out.onTheWay),
                    static_cast<off64_t>(out.written - out.onTheWay), SYNC_FILE_RANGE_WRITE);
    out.onTheWay = out.written;
  }
  return true;
}

bool CommitOutput(OutputFile& out) {
  bool written =
      std::fflush(out.file) == 0 && std::ferror(out.file) == 0 && fsync(fileno(out.file)) == 0;
  int error = errno;
  // fclose stands first in the condition so that the stream is closed even after a failed flush.
  written = std::fclose(out.file) == 0 && written;
  out.file = nullptr;
  if (!written || std::rename(out.temporary.c_str(), out.path.c_str()) != 0) {
    error = written ? errno : error;
    Discard(out);
    errno = error;
    return false;
  }
  // The temporary name no longer exists, and the destructor must not try to remove it.
  out.temporary.clear();
  return true;
}

}  // namespace psyexport
