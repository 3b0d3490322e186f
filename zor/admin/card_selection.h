// The Lüscher card screen: the respondent takes the eight colour cards one after another, and
// each chosen card glides down from the upper row to its place in the lower row.
#pragma once

#include "zor/storage/blank_records.h"

namespace zor {

// `isNew` starts with all eight cards to choose; otherwise the stored order is corrected from
// its end. Returns whether the selection was abandoned; `cardOrder` (eight digits '0'-'7',
// first choice first) changes only when it was not.
bool ChooseCards(bool isNew, char (&cardOrder)[kLuscherCards]);

}  // namespace zor
