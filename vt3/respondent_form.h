// The respondent form: surname, first name, patronymic, sex, place of work, year of birth.
#pragma once

#include "vt3/run_state.h"

namespace vt3 {

void EnterRespondent(RespondentData& data);

}  // namespace vt3
