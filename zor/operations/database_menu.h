// The menu of a test's blank database: a bar of three entries with a box under each, from
// which the blanks are filled in, corrected, deleted and analysed.
#pragma once

#include <functional>

#include "core/records/test_kind.h"

namespace zor {

// Draws over the whole screen, which the caller has cleared and restores afterwards; returns
// when the user leaves the menu. `first`, when given, runs on the menu's screen before the
// menu takes keys: the work of a run taken up again.
void RunDatabaseMenu(TestKind test, const std::function<void()>& first = {});

// The work behind an entry of a box: the bar entry and the box entry, both from 0.
void DispatchDatabaseWork(TestKind test, int barEntry, int boxEntry);

// The credit message that the database menus show.
void ShowAuthorCredit();

}  // namespace zor
