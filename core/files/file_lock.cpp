/*
 * Locks whole files through fcntl's open file description locks. TryLockFile makes one attempt
 * without waiting; LockFile starts with it and then either blocks in the kernel or, given
 * `waitOn`, polls and lets the caller decide when to give up. Such a lock belongs to the open file
 * description, so two separate opens within one process exclude each other too.
 */
#include "core/files/file_lock.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>

#include "platform/base/clock.h"

namespace core {

namespace {

// The longest pause between two tries: a lock held for one write is granted soon after.
constexpr int kLongestStepMs = 50;

struct flock WholeFile(short type) {
  // The braces also zero l_pid, which the F_OFD commands require.
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = 0;
  lock.l_len = 0;  // to the end, however long the file grows
  return lock;
}

short TypeOf(LockKind kind) {
  return kind == LockKind::kShared ? F_RDLCK : F_WRLCK;
}

}  // namespace

LockResult TryLockFile(int fd, LockKind kind) {
  struct flock lock = WholeFile(TypeOf(kind));
  while (fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno == EAGAIN || errno == EACCES) {
      return LockResult::kBusy;
    }
    if (errno != EINTR) {
      return LockResult::kFailed;
    }
  }
  return LockResult::kGranted;
}

LockResult LockFile(int fd, LockKind kind, const std::function<bool()>& waitOn) {
  LockResult result = TryLockFile(fd, kind);
  if (result != LockResult::kBusy) {
    return result;
  }
  if (!waitOn) {
    struct flock lock = WholeFile(TypeOf(kind));
    while (fcntl(fd, F_OFD_SETLKW, &lock) != 0) {
      if (errno != EINTR) {
        return LockResult::kFailed;
      }
    }
    return LockResult::kGranted;
  }
  std::uint64_t since = pc::MonotonicMs();
  int step = 1;
  for (;;) {
    pc::SleepMs(step);
    // The pauses run 1, 2, 4, 8, 16, 32 and then 50 ms.
    step = std::min(step * 2, kLongestStepMs);
    result = TryLockFile(fd, kind);
    if (result != LockResult::kBusy) {
      return result;
    }
    if (pc::MonotonicMs() - since >= static_cast<std::uint64_t>(kLockPatienceMs)) {
      if (!waitOn()) {
        return LockResult::kBusy;
      }
      // A yes from the caller starts a new period of patience.
      since = pc::MonotonicMs();
    }
  }
}

void UnlockFile(int fd) {
  struct flock lock = WholeFile(F_UNLCK);
  fcntl(fd, F_OFD_SETLK, &lock);
}

}  // namespace core
