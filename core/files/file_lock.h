// Locks on whole files that every station sharing a folder honours: open file description
// locks, which NFSv4 and SMB pass on to the server. A lock belongs to the descriptor it was
// taken on and goes with its last close.
#pragma once

#include <functional>

namespace core {

enum class LockKind { kShared, kExclusive };
enum class LockResult { kGranted, kBusy, kFailed };

// How long a program waits for a file before it asks whether to wait on.
inline constexpr int kLockPatienceMs = 10000;

// One try, without waiting.
LockResult TryLockFile(int fd, LockKind kind);
// Waits until the lock is granted. Without `waitOn` the wait is in the kernel. With it, the
// program tries again between short waits of the machine, so the screen stays and typed keys
// are kept; after every kLockPatienceMs it asks `waitOn`, and a no ends the wait with kBusy.
LockResult LockFile(int fd, LockKind kind, const std::function<bool()>& waitOn);
void UnlockFile(int fd);

}  // namespace core
