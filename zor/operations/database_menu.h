// The menu of a test's blank database: a bar of three entries with a box under each, from
// which the blanks are filled in, corrected, deleted and analysed.
#pragma once

#include "zor/storage/test_kind.h"

namespace zor {

// Draws over the whole screen, which the caller has cleared and restores afterwards; returns
// when the user leaves the menu.
void RunDatabaseMenu(TestKind test);

// The work behind an entry of a box: the bar entry and the box entry, both from 0.
void DispatchDatabaseWork(TestKind test, int barEntry, int boxEntry);

// The credit message that the database menus show.
void ShowAuthorCredit();

}  // namespace zor
