/*
 * Lets the user pick a stored blank from the list and edit it, then saves it as a new record and
 * removes the old one. One template serves all the blank types, and CorrectBlank chooses the type
 * from the test. After each attempt, saved or not, control goes back to the list.
 */
#include <string_view>
#include <utility>

#include "platform/cp866.h"
#include "zor/admin/instruction_screen.h"
#include "zor/blankdb/blank_operations.h"
#include "zor/blankdb/blank_operations_screens.h"
#include "zor/blankdb/blank_operations_steps.h"
#include "zor/blankdb/blank_records.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

// Returns false only when the session could not be opened; leaving with Esc gives true even if
// nothing was corrected.
template <typename Blank>
bool CorrectBlankOf(TestKind test) {
  BlankSession session;
  if (!OpenSession(test, {.recordBuffer = true, .list = true}, session)) {
    return false;
  }
  DbfTable& table = session.table;
  char* record = session.record.data();
  SavedRect area = SaveListArea(session);
  for (;;) {
    const KeyCode key = BrowseBlanks(session, "Исправление бланков"_cp, false);
    if (key == pc::key::kEsc) {
      break;
    }
    if (key != pc::key::kEnter) {
      continue;
    }
    if (table.header.recordCount == 0) {
      ShowMessage(5, "Простите, но исправлять НЕЧЕГО! Ничего НЕТ!"_cp);
      continue;
    }
    if (DbfReadRecord(table, record, session.cursor) != 0) {
      ShowMessage(10, ReadFailedText(test));
      continue;
    }
    Blank blank;
    RecordToBlank(record, blank);
    if (EditBlank(true, blank)) {
      ShowMessage(10, kInputLost);
      continue;
    }
    if (AskKey(ListLayoutOf(test).saveQuestionRow, "Запишем исправления (+/-) ?"_cp, "+-", '-') ==
        '-') {
      ShowMessage(10, kInputLost);
      continue;
    }
    BlankToRecord(blank, record);
    // The new record is appended before the old one is marked, so a failed append leaves the
    // stored blank as it was.
    if (DbfAppendRecord(table, record) != 0) {
      ShowMessage(10, kAppendFailed);
      continue;
    }
    // Appending at the end does not shift earlier records: with 5 records and the cursor on 2, the
    // new one is number 5 and number 2 is still the one to mark.
    DbfMarkDeleted(table, session.cursor);
    PackAndReload(session);
  }
  RestoreListArea(session, std::move(area));
  CloseSession(session);
  return true;
}

}  // namespace

bool CorrectBlank(TestKind test) {
  switch (test) {
    case TestKind::kYampolsky:
      return CorrectBlankOf<YampolskyBlank>(test);
    case TestKind::kLeary:
      return CorrectBlankOf<LearyBlank>(test);
    case TestKind::kLuscher:
      break;
  }
  return CorrectBlankOf<LuscherBlank>(test);
}

}  // namespace zor
