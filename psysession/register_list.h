// The register's list: every respondent in list order, found by surname as the user types,
// limited to one group, with the keys that add, correct, delete, show a card and import.
#pragma once

#include <optional>
#include <string>

#include "core/records/respondents.h"

namespace psysession {

// The row of the list for a respondent, 78 columns: names, birth date, sex, group.
std::string ListLine(const core::Respondent& r);

// Runs the register screen until Esc with nothing typed.
void RunRegister();
// The same list, where Enter chooses the respondent under the bar; nobody after Esc.
std::optional<core::Respondent> ChooseRespondent();

}  // namespace psysession
