#include "psysession/sitting/test_run.h"

#include "core/records/blank_records.h"

namespace sitting {

std::string FullNameOf(const core::Respondent& who) {
  std::string name = who.surname + ' ' + who.name;
  if (!who.patronymic.empty()) {
    name += ' ' + who.patronymic;
  }
  return name.substr(0, zor::kNameWidth);
}

char ZorSexOf(const core::Respondent& who) {
  return who.sex == core::Sex::kFemale ? 'w' : 'm';
}

}  // namespace sitting
