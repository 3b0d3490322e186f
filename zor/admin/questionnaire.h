// The answer sheet of the Yampolsky questionnaire and of the Leary statements: the respondent
// picks a yes key and a no key, then answers on a grid of cells, one per question, while a
// timer shows how long the current question has been on the screen.
#pragma once

#include "core/journal/journal.h"
#include "core/records/item_times.h"
#include "core/records/test_kind.h"
#include "platform/machine/platform.h"

namespace zor {

enum class AnswersEnd {
  kDone,         // every question answered, or the respondent chose to stop with gaps
  kInterrupted,  // Esc confirmed, or the questions could not be loaded
};

// A sheet taken up again from its journal: the keys chosen before (0 for one still to choose)
// and the question, from 0, to show first.
struct SheetResume {
  pc::KeyCode yesKey = 0;
  pc::KeyCode noKey = 0;
  int question = 0;
};

// What a key does on the sheet.
enum class SheetAction {
  kAnswer,   // the question takes the step's answer; the next one shows
  kMove,     // the cursor leaves the question for the step's one (the same at an edge)
  kStop,     // Esc: the respondent is asked whether to stop
  kFinish,   // Enter: the sheet ends unless a question is still unanswered
  kRefused,  // the key has no use here: the error chirp
};

struct SheetStep {
  SheetAction action = SheetAction::kRefused;
  int question = 0;   // the question to show next
  char answer = ' ';  // '+' or '-' with kAnswer
};

// The effect of `key` on question `question` of `count`, the rows of the grid 30 cells wide.
SheetStep StepSheet(int question, int count, pc::KeyCode key, pc::KeyCode yesKey,
                    pc::KeyCode noKey);

// `answers` holds one character per question of the test, '+' yes, '-' no, ' ' not answered:
// 257 for kYampolsky, 128 for kLeary. A new blank starts with every answer ' '; a stored one
// (and a resumed one) shows its answers. Only the answers change; on kInterrupted they hold
// what had been given. The keys and every answer go to the journal (null: none), each on the
// disk before the next question shows, with the milliseconds from the question shown to the
// answer; `times` (null: none) keeps them, begun for this sheet unless it holds a resumed run's.
AnswersEnd AnswerQuestions(TestKind test, bool newBlank, char* answers, Journal* journal = nullptr,
                           const SheetResume* resume = nullptr, core::AnswerTimes* times = nullptr);

}  // namespace zor
