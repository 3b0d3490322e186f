// The screens each test's blank runs through: its personal data form, its answer screen and
// its results, one overload per blank.
#pragma once

#include "zor/blankdb/blank_records.h"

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

}  // namespace zor
