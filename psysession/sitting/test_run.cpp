/*
 * Passes a respondent's name and sex on to the helpers core's blanks use.
 */
#include "psysession/sitting/test_run.h"

#include "core/sittings/result_correction.h"

namespace sitting {

std::string FullNameOf(const core::Respondent& who) {
  return core::BlankFullName(who);
}

char ZorSexOf(const core::Respondent& who) {
  return core::BlankSex(who);
}

}  // namespace sitting
