// Disks that fill up: a small tmpfs of the test's own, which can also be made to take no
// writes even from root (mounting needs the right to mount; where the machine refuses it, why()
// says so and the test is skipped), and a limit on the size of the files a process writes.
#pragma once

#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace testdisk {

class SmallDisk {
 public:
  explicit SmallDisk(std::size_t bytes) {
    char folder[] = "/tmp/small-disk.XXXXXX";
    if (::mkdtemp(folder) == nullptr) {
      why_ = std::string("no scratch folder: ") + std::strerror(errno);
      return;
    }
    path_ = folder;
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
    if (::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      why_ = std::string("a tmpfs cannot be mounted here: ") + std::strerror(errno);
      return;
    }
    mounted_ = true;
  }
  ~SmallDisk() {
    if (mounted_) {
      ::umount2(path_.c_str(), MNT_DETACH);
    }
    if (!path_.empty()) {
      ::rmdir(path_.c_str());
    }
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& why() const { return why_; }
  const std::string& path() const { return path_; }

  // Takes every free byte with a filler file; files keep the unused rest of their last page.
  void Fill() const {
    std::FILE* f = std::fopen((path_ + "/filler").c_str(), "wb");
    if (f == nullptr) {
      return;
    }
    std::setvbuf(f, nullptr, _IONBF, 0);
    static const char kBlock[4096] = {};
    while (std::fwrite(kBlock, 1, sizeof kBlock, f) == sizeof kBlock) {
    }
    while (std::fwrite(kBlock, 1, 1, f) == 1) {
    }
    std::fclose(f);
  }
  // No file of the disk can be changed any more, whoever asks.
  bool MakeReadOnly() const {
    return ::mount(nullptr, path_.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
  }

 private:
  std::string path_;
  std::string why_;
  bool mounted_ = false;
};

// The files of this process may grow to `bytes` only, as on a disk that fills up there; a
// write past it fails (EFBIG) instead of ending the process.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &previous_);
    signal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = previous_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &previous_);
    std::signal(SIGXFSZ, signal_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit previous_{};
  void (*signal_)(int) = nullptr;
};

}  // namespace testdisk
