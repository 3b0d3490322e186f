// The Lüscher card screen: the respondent takes the eight colour cards one after another, and
// each chosen card glides down from the upper row to its place in the lower row.
#pragma once

#include "core/journal/journal.h"
#include "core/records/blank_records.h"
#include "core/records/item_times.h"

namespace zor {

// A choice taken up again from its journal: the first `chosen` digits of the order are the
// cards chosen before.
struct CardResume {
  int chosen = 0;
};

// Whether a new colour test is to be run: where the display shows fewer than 16 colours some
// cards look alike, so the user is told so and asked first (the default is not to run it).
bool ColourTestWanted();

// `isNew` starts with all eight cards to choose; otherwise the stored order is corrected from
// its end. Returns whether the selection was abandoned; `cardOrder` (eight digits '0'-'7',
// first choice first) changes only when it was not. Every card chosen or taken back goes to
// the journal (null: none) before the next key is read, with the milliseconds since the screen
// or the previous change showed; `times` (null: none) keeps them, begun for this choice unless
// it holds a resumed run's.
bool ChooseCards(bool isNew, char (&cardOrder)[kLuscherCards], Journal* journal = nullptr,
                 const CardResume* resume = nullptr, core::AnswerTimes* times = nullptr);

}  // namespace zor
