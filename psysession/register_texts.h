// The Russian words of the register's codes: what the core refuses or finds, as the screens
// show it (CP866).
#pragma once

#include <string>

#include "core/records/respondent_import.h"
#include "core/records/respondents.h"

namespace psysession {

// The message of a refused field of the form.
std::string FieldCheckText(const core::FieldCheck& check);
// Why the register is read only; `bad` names the records left out.
std::string DamageText(core::RegisterDamage damage, const std::vector<std::uint32_t>& bad);
// One line of the import report: the line's number and why it was refused.
std::string RefusalText(const core::RefusedLine& refused);
// What an errno of a file means, for the messages.
std::string FileErrorText(int err);

}  // namespace psysession
