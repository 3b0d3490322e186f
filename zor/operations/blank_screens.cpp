/*
 * Connects each blank type to its form and answer screens, passing the journal through and
 * handling runs that are taken up again. The two questionnaire tests share Sheet, which turns a
 * replayed run into a starting position; the Luscher overload does the same for its card choice.
 * Answer times go into the caller's object.
 */
#include "zor/operations/blank_screens.h"

#include <algorithm>

#include "zor/admin/card_selection.h"
#include "zor/admin/personal_data_form.h"
#include "zor/admin/questionnaire.h"

namespace zor {

namespace {

// Where a resumed sheet opens: the first question without an answer, or, with every one
// answered, the one after the last answer given.
SheetResume SheetResumeOf(const ReplayedRun& run, const char* answers, int count) {
  const char* open = std::find(answers, answers + count, ' ');
  // With count 5, a first space at offset 2 gives question 2. With no space left, a lastQuestion
  // of 5 is cut to 4, so the result stays a valid index.
  const int question = open != answers + count ? static_cast<int>(open - answers)
                                               : std::min(run.lastQuestion, count - 1);
  return {run.yesKey, run.noKey, question};
}

AnswersEnd Sheet(TestKind test, bool isNew, char* answers, Journal* journal,
                 const ReplayedRun* resumed, core::AnswerTimes& times) {
  if (resumed == nullptr) {
    return AnswerQuestions(test, isNew, answers, journal, nullptr, &times);
  }
  // A resumed sheet is passed on as not new whatever isNew says, since its answers array already
  // holds what was given before the pause.
  const SheetResume at = SheetResumeOf(*resumed, answers, QuestionCount(test));
  return AnswerQuestions(test, false, answers, journal, &at, &times);
}

}  // namespace

bool FillForm(FormStart start, YampolskyBlank& blank, Journal* journal) {
  return FillPersonalData(start, blank, journal);
}

bool FillForm(FormStart start, LearyBlank& blank, Journal* journal) {
  return FillLearyPersonalData(start, blank, journal);
}

bool FillForm(FormStart start, LuscherBlank& blank, Journal* journal) {
  return FillPersonalData(start, blank, journal);
}

bool AnswerSheet(bool isNew, YampolskyBlank& blank, Journal* journal, const ReplayedRun* resumed,
                 core::AnswerTimes& times) {
  return Sheet(TestKind::kYampolsky, isNew, blank.answers, journal, resumed, times) ==
         AnswersEnd::kInterrupted;
}

bool AnswerSheet(bool isNew, LearyBlank& blank, Journal* journal, const ReplayedRun* resumed,
                 core::AnswerTimes& times) {
  return Sheet(TestKind::kLeary, isNew, blank.answers, journal, resumed, times) ==
         AnswersEnd::kInterrupted;
}

bool AnswerSheet(bool isNew, LuscherBlank& blank, Journal* journal, const ReplayedRun* resumed,
                 core::AnswerTimes& times) {
  // A run that stopped before any card choice was recorded starts the choice as an ordinary one,
  // with the caller's isNew.
  if (resumed == nullptr || !resumed->cardsRecorded) {
    return ChooseCards(isNew, blank.cardOrder, journal, nullptr, &times);
  }
  // The resume position is the number of cards already chosen: three recorded cards give 3.
  const CardResume at{static_cast<int>(resumed->cards.size())};
  return ChooseCards(isNew, blank.cardOrder, journal, &at, &times);
}

}  // namespace zor
