// The screens each test's blank runs through: its personal data form, its answer screen and
// its results, one overload per blank.
#pragma once

#include <utility>

#include "platform/cp866.h"
#include "zor/storage/blank_records.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

// Returns whether the form was abandoned.
bool FillForm(bool stored, YampolskyBlank& blank);
bool FillForm(bool stored, LearyBlank& blank);
bool FillForm(bool stored, LuscherBlank& blank);

// The answers of a new blank (all open) or of a stored one; returns whether the screen was
// interrupted.
bool AnswerSheet(bool isNew, YampolskyBlank& blank);
bool AnswerSheet(bool isNew, LearyBlank& blank);
bool AnswerSheet(bool isNew, LuscherBlank& blank);

// The results of one blank; `record` is the blank as the database holds it.
void ShowBlankResults(const YampolskyBlank& blank, const char* record);
void ShowBlankResults(const LearyBlank& blank, const char* record);
void ShowBlankResults(const LuscherBlank& blank, const char* record);

// The form and then the answer screen over the whole screen, which is put back afterwards.
// A stored blank's answers are only shown when the user asks for them. Returns whether the
// input was lost.
template <typename Blank>
bool EditBlank(bool stored, Blank& blank) {
  SavedRect screen = SaveRect(0, 0, 24, 79);
  bool lost = FillForm(stored, blank);
  if (!lost &&
      (!stored || AskKey(6, "Будем исправлять бланк ответов (+/-) ?"_cp, "+-", '+') == '+')) {
    ClearRect(0, 0, 24, 79, scheme.screen);
    lost = AnswerSheet(!stored, blank);
  }
  RestoreRect(std::move(screen), 0, 0, 24, 79);
  return lost;
}

}  // namespace zor
