// The menu of a test's blank database: a bar of three entries with a box under each, from
// which the blanks are filled in, corrected, deleted and analysed.
#pragma once

namespace zor {

// `test` 1 Yampolsky, 2 Leary, 3 Lüscher. Draws over the whole screen, which the caller has
// cleared and restores afterwards; returns when the user leaves the menu.
void RunDatabaseMenu(int test);

// The work behind an entry of a box: the bar entry and the box entry, both from 0.
void DispatchDatabaseWork(int test, int barEntry, int boxEntry);

// The credit message that the database menus show.
void ShowAuthorCredit();

}  // namespace zor
