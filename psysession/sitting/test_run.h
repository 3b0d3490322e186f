// One test of a sitting as the sitting hands it to the screens of its program, and how it ended.
#pragma once

#include <string>

#include "core/records/respondents.h"
#include "core/sittings/batteries.h"

namespace sitting {

// A test of the battery: the step it belongs to, the identity its blank is to have (chosen
// before the test begins, so that a stop after the store still finds the blank) and the stem
// of its own journal.
struct TestRun {
  int step = 1;  // from 1
  core::SittingTest test = core::SittingTest::kYampolsky;
  bool ideal = false;  // the Leary rating of the ideal self
  std::string blankId;
  std::string journalStem;
};

enum class RunEnd {
  kStored,
  kInterrupted,  // the respondent stopped; the test's journal keeps the answers
  kNotStored,    // the database could not be opened or take the blank
};

// The respondent's name as zor's form has it: "Фамилия Имя Отчество", cut to zor's field.
std::string FullNameOf(const core::Respondent& who);
// 'm' or 'w', as zor's blanks hold the sex.
char ZorSexOf(const core::Respondent& who);

}  // namespace sitting
