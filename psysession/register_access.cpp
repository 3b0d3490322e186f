/*
 * Gives the screens one way to read the register and to explain a change that failed. LoadRegister
 * and TellOutcome turn the core's result codes into a message and a bool, so callers need only
 * test the bool. AskWaitOnRegister is the callback passed to the core for the time another station
 * holds the file.
 */
#include "psysession/register_access.h"

#include "platform/base/cp866.h"
#include "psysession/register_texts.h"
#include "zor/ui/message_box.h"

namespace psysession {

namespace {

constexpr int kMessageRow = 10;

std::string FaultText(const zor::DbfFault& fault) {
  // Open and read faults share one text; any other step counts as a write. The system's reason
  // follows in brackets unless the error number is 0.
  std::string text(fault.step == zor::DbfStep::kRead || fault.step == zor::DbfStep::kOpen
                       ? "Ошибка чтения регистра respondents.dbf"_cp
                       : "Ошибка записи в регистр respondents.dbf"_cp);
  return text + (fault.err == 0 ? std::string(" !") : " (" + FileErrorText(fault.err) + ") !");
}

}  // namespace

std::string RegisterPath() {
  return core::kRegisterFileName;
}

bool AskWaitOnRegister(const zor::DbfTable&) {
  return zor::AskKey(kMessageRow, "Регистр занят на другой станции! Ещё раз (+/-) ?"_cp, "+-",
                     '+') == '+';
}

bool LoadRegister(core::Register& reg) {
  reg = core::ReadRegister(RegisterPath(), AskWaitOnRegister);
  switch (reg.result) {
    case core::RegisterRead::kRead:
    // A register file that does not exist yet is no failure: the screens open on it as on one that
    // was read.
    case core::RegisterRead::kMissing:
      return true;
    case core::RegisterRead::kBusy:
      // No message here, since the user has just answered the question about waiting.
      return false;
    case core::RegisterRead::kFailed:
      break;
  }
  zor::ShowMessage(kMessageRow, FaultText(reg.fault));
  return false;
}

bool TellOutcome(const core::RegisterOutcome& outcome) {
  switch (outcome.result) {
    case core::RegisterChange::kDone:
      return true;
    case core::RegisterChange::kBusy:
      zor::ShowMessage(kMessageRow, "Регистр занят, ничего не изменено."_cp);
      return false;
    case core::RegisterChange::kDamaged:
      zor::ShowMessage(kMessageRow, "Регистр повреждён, ничего не изменено:"_cp,
                       DamageText(outcome.damage, {}));
      return false;
    case core::RegisterChange::kInvalid:
      zor::ShowMessage(kMessageRow, FieldCheckText(outcome.check));
      return false;
    case core::RegisterChange::kNotFound:
      zor::ShowMessage(kMessageRow, "Этого испытуемого уже нет в регистре."_cp);
      return false;
    case core::RegisterChange::kFailed:
      // Leaves the switch for the fault message below, the only result that carries a file error.
      break;
  }
  zor::ShowMessage(kMessageRow, FaultText(outcome.fault));
  return false;
}

}  // namespace psysession
