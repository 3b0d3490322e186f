// The answer sheet of the Yampolsky questionnaire and of the Leary statements: the respondent
// picks a yes key and a no key, then answers on a grid of cells, one per question, while a
// timer shows how long the current question has been on the screen.
#pragma once

#include "zor/storage/test_kind.h"

namespace zor {

enum class AnswersEnd {
  kDone,         // every question answered, or the respondent chose to stop with gaps
  kInterrupted,  // Esc confirmed, or the questions could not be loaded
};

// `answers` holds one character per question of the test, '+' yes, '-' no, ' ' not answered:
// 257 for kYampolsky, 128 for kLeary. A new blank starts with every answer ' '; a stored one
// shows its answers for correction. Only the answers change; on kInterrupted they hold what
// had been given, for the caller to discard.
AnswersEnd AnswerQuestions(TestKind test, bool newBlank, char* answers);

}  // namespace zor
