// The screens each test's blank runs through: its personal data form, its answer screen and
// its results, one overload per blank.
#pragma once

#include <utility>

#include "core/journal/journal.h"
#include "core/records/blank_records.h"
#include "core/records/item_times.h"
#include "platform/base/cp866.h"
#include "zor/admin/personal_data_form.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

// The screens of a run record to `journal` (null: none); `resumed` is the run as its journal
// had it when the run is taken up again (null: the run starts here).

// Returns whether the form was abandoned.
bool FillForm(FormStart start, YampolskyBlank& blank, Journal* journal);
bool FillForm(FormStart start, LearyBlank& blank, Journal* journal);
bool FillForm(FormStart start, LuscherBlank& blank, Journal* journal);

// The answers of a new blank (all open) or of a stored one; returns whether the screen was
// interrupted. A resumed sheet has its keys and opens on the first question without an answer
// (or the one after the last answer given); a resumed card choice has its cards chosen so far.
// `times` keeps how each answer came (AnswerQuestions, ChooseCards).
bool AnswerSheet(bool isNew, YampolskyBlank& blank, Journal* journal, const ReplayedRun* resumed,
                 core::AnswerTimes& times);
bool AnswerSheet(bool isNew, LearyBlank& blank, Journal* journal, const ReplayedRun* resumed,
                 core::AnswerTimes& times);
bool AnswerSheet(bool isNew, LuscherBlank& blank, Journal* journal, const ReplayedRun* resumed,
                 core::AnswerTimes& times);

// The results of one blank; `record` is the blank as the database holds it.
void ShowBlankResults(const YampolskyBlank& blank, const char* record);
void ShowBlankResults(const LearyBlank& blank, const char* record);
void ShowBlankResults(const LuscherBlank& blank, const char* record);

// The answer screen of EditBlank, from the step the run reached, for a blank whose personal
// data are done; returns whether the input was lost.
template <typename Blank>
bool EditAnswers(bool stored, Blank& blank, core::AnswerTimes& times, Journal* journal,
                 const ReplayedRun* resumed) {
  const RunStage reached = resumed != nullptr ? resumed->stage : RunStage::kStarted;
  bool lost = false;
  if (reached < RunStage::kAnswersDone) {
    if (!stored || reached >= RunStage::kSheetOpened ||
        AskKey(6, "Будем исправлять бланк ответов (+/-) ?"_cp, "+-", '+') == '+') {
      if (stored) {
        RecordStage(journal, RunStage::kSheetOpened);
      }
      ClearRect(0, 0, 24, 79, scheme.screen);
      lost = AnswerSheet(!stored, blank, journal, resumed, times);
    }
    if (!lost) {
      RecordStage(journal, RunStage::kAnswersDone);
    }
  }
  return lost;
}

// The form and then the answer screen over the whole screen, which is put back afterwards.
// A stored blank's answers are only shown when the user asks for them. Returns whether the
// input was lost. A resumed run goes on from the step its journal reached, with the times of
// the answers given before, the next one marked as after a pause. `times` keeps how each answer
// came; it stays empty when the answers were not shown.
template <typename Blank>
bool EditBlank(bool stored, Blank& blank, core::AnswerTimes& times, Journal* journal = nullptr,
               const ReplayedRun* resumed = nullptr) {
  const RunStage reached = resumed != nullptr ? resumed->stage : RunStage::kStarted;
  if (resumed != nullptr) {
    times = resumed->times;
    core::MarkPause(times);
  }
  SavedRect screen = SaveRect(0, 0, 24, 79);
  bool lost = false;
  if (reached < RunStage::kFormDone) {
    FormStart start = stored ? FormStart::kStored : FormStart::kNew;
    if (resumed != nullptr && !resumed->personal.empty()) {
      start = FormStart::kResumed;
    }
    lost = FillForm(start, blank, journal);
    if (!lost) {
      RecordStage(journal, RunStage::kFormDone);
    }
  }
  if (!lost) {
    lost = EditAnswers(stored, blank, times, journal, resumed);
  }
  RestoreRect(std::move(screen), 0, 0, 24, 79);
  return lost;
}

}  // namespace zor
