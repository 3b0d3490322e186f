/*
 * Connects the blank types to their input screens, so that a template such as EditBlank can call
 * FillForm and AnswerSheet without knowing the test. Overload resolution on the blank picks the
 * screen.
 */
#include "zor/operations/blank_operations_screens.h"

#include "zor/admin/card_selection.h"
#include "zor/admin/personal_data_form.h"
#include "zor/admin/questionnaire.h"

namespace zor {

bool FillForm(bool stored, YampolskyBlank& blank) {
  return FillPersonalData(stored, blank);
}

bool FillForm(bool stored, LearyBlank& blank) {
  return FillLearyPersonalData(stored, blank);
}

bool FillForm(bool stored, LuscherBlank& blank) {
  return FillPersonalData(stored, blank);
}

bool AnswerSheet(bool isNew, YampolskyBlank& blank) {
  // The three-way or wider outcome of AnswersEnd is reduced to a flag: true means interrupted, and
  // any other ending counts as done.
  return AnswerQuestions(TestKind::kYampolsky, isNew, blank.answers) == AnswersEnd::kInterrupted;
}

bool AnswerSheet(bool isNew, LearyBlank& blank) {
  return AnswerQuestions(TestKind::kLeary, isNew, blank.answers) == AnswersEnd::kInterrupted;
}

bool AnswerSheet(bool isNew, LuscherBlank& blank) {
  return ChooseCards(isNew, blank.cardOrder);
}

}  // namespace zor
