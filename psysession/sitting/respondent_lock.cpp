/*
 * Lets one station at a time work with a respondent, by an exclusive lock on a file named after
 * the respondent's id. HoldRespondent takes the lock through LockRespondent and tells the user
 * when that fails. The lock lasts as long as its descriptor stays open in RespondentLock, until
 * ReleaseRespondent. The name written in the file serves the message alone and does not decide who
 * holds the lock.
 */
#include "psysession/sitting/respondent_lock.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "core/files/file_lock.h"
#include "core/records/companions.h"
#include "platform/base/cp866.h"
#include "zor/ui/message_box.h"

namespace sitting {

namespace {

constexpr std::size_t kIdLength = 36;
constexpr std::size_t kMostHolderName = 64;
constexpr int kMessageRow = 10;

bool IsIdCharacter(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == '-';
}

// The name another station wrote, its printable characters only: the file is anyone's to edit.
std::string HolderOf(int fd) {
  std::array<char, kMostHolderName> buffer{};
  const ssize_t got = pread(fd, buffer.data(), buffer.size(), 0);
  std::string holder;
  // A failed read gives -1, so the loop does not run and the holder stays empty.
  for (ssize_t i = 0; i < got; ++i) {
    const char c = buffer[static_cast<std::size_t>(i)];
    if (c >= 0x20 && c < 0x7F) {
      holder.push_back(c);
    }
  }
  return holder;
}

// The holder's name for the stations that find the lock taken; the lock works without it.
void WriteHolder(int fd) {
  const std::string name = core::StationName();
  // Emptied first, so that a shorter name leaves no tail of a longer one before it. Called only
  // with the lock held.
  if (ftruncate(fd, 0) == 0) {
    [[maybe_unused]] const ssize_t wrote = pwrite(fd, name.data(), name.size(), 0);
  }
}

}  // namespace

// The id becomes part of a file name, so only 36 hex digits and hyphens are accepted; a slash or a
// dot in a damaged id would lead to some other path. An empty result means that the id cannot be
// used.
std::string RespondentLockName(std::string_view respondentId) {
  if (respondentId.size() != kIdLength) {
    return {};
  }
  for (char c : respondentId) {
    if (!IsIdCharacter(c)) {
      return {};
    }
  }
  return "sitting-" + std::string(respondentId) + ".lock";
}

RespondentLockResult LockRespondent(std::string_view respondentId, RespondentLock& lock) {
  // Forgets the descriptor the lock had, so a lock still held must be released before this call.
  lock = {};
  const std::string name = RespondentLockName(respondentId);
  if (name.empty()) {
    return RespondentLockResult::kFailed;
  }
  // The first station to come creates the file. O_NOFOLLOW makes the open fail when the name is a
  // symbolic link, and O_CLOEXEC keeps the descriptor from programs started later.
  const int fd = open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666);
  if (fd < 0) {
    return RespondentLockResult::kFailed;
  }
  switch (core::TryLockFile(fd, core::LockKind::kExclusive)) {
    case core::LockResult::kGranted:
      WriteHolder(fd);
      // Left open on purpose: closing the descriptor would give up the lock.
      lock.fd = fd;
      return RespondentLockResult::kHeld;
    case core::LockResult::kBusy:
      // Read before the close, while the descriptor can still be used.
      lock.holder = HolderOf(fd);
      close(fd);
      return RespondentLockResult::kBusy;
    case core::LockResult::kFailed:
      break;
  }
  close(fd);
  return RespondentLockResult::kFailed;
}

void ReleaseRespondent(RespondentLock& lock) {
  if (lock.fd >= 0) {
    core::UnlockFile(lock.fd);
    close(lock.fd);
  }
  lock = {};
}

// After false the user has already seen the reason, so the caller has only to stop.
bool HoldRespondent(const core::Respondent& who, RespondentLock& lock, const HoldTexts& texts) {
  switch (LockRespondent(who.id, lock)) {
    case RespondentLockResult::kHeld:
      return true;
    case RespondentLockResult::kBusy:
      zor::ShowMessage(
          kMessageRow, texts.busy,
          lock.holder.empty() ? std::string() : std::string("Станция: "_cp) + lock.holder);
      return false;
    case RespondentLockResult::kFailed:
      break;
  }
  // kFailed covers both an unusable id and a file that could not be opened or locked; asking for
  // the name again tells them apart.
  zor::ShowMessage(kMessageRow, texts.failed,
                   RespondentLockName(who.id).empty()
                       ? std::string("его код в регистре испорчен."_cp)
                       : std::string("файл блокировки в рабочей папке недоступен."_cp));
  return false;
}

}  // namespace sitting
