// The respondent form: surname, first name, patronymic, sex, place of work, year of birth.
#pragma once

#include <functional>

#include "vt3/flow/run_state.h"

namespace vt3 {

// The first `kept` fields open on the data as a journal recorded them, each kept with Enter;
// the others start empty. `left` is called with the number of fields done (1-6) after each.
void EnterRespondent(RespondentData& data, int kept = 0, const std::function<void(int)>& left = {});

}  // namespace vt3
