// The lock a station holds on a respondent for the length of a sitting, so that two stations
// do not test one person at once: an exclusive lock on sitting-<id>.lock in the working
// folder, where the journals lie, with the holder's station name in it. The kernel drops the
// lock with the process, so a station killed mid-sitting blocks nobody.
#pragma once

#include <string>
#include <string_view>

#include "core/records/respondents.h"
#include "platform/base/cp866.h"

namespace sitting {

enum class RespondentLockResult { kHeld, kBusy, kFailed };

struct RespondentLock {
  int fd = -1;
  std::string holder;  // kBusy: the station that holds it, as it wrote its name
};

// The lock file's name; empty for an identifier that is not a UUID's text, since it becomes
// part of a path.
std::string RespondentLockName(std::string_view respondentId);

// One try, without waiting; on kHeld `lock` owns the descriptor until ReleaseRespondent.
RespondentLockResult LockRespondent(std::string_view respondentId, RespondentLock& lock);
void ReleaseRespondent(RespondentLock& lock);

// What a hold that is not had tells, in CP866: another station's, and a failure's first line.
struct HoldTexts {
  std::string_view busy;
  std::string_view failed;
};
inline constexpr HoldTexts kTestingHold{"Этого испытуемого сейчас тестируют на другой станции."_cp,
                                        "Не удаётся занять испытуемого для тестирования:"_cp};

// LockRespondent, with another station's hold or a failure told on the screen. The lock is
// the descriptor's own: a second try finds it busy even in the process that holds it.
bool HoldRespondent(const core::Respondent& who, RespondentLock& lock,
                    const HoldTexts& texts = kTestingHold);

}  // namespace sitting
