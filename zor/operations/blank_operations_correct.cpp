/*
 * Corrects a stored blank chosen from the list. The callback given to RunListOperation reads the
 * record under the cursor, decodes it, lets the user edit it and asks before saving. The corrected
 * blank is appended as a new record and the old one is then marked deleted, so the stored record
 * is not overwritten in place.
 */
#include <string_view>
#include <utility>

#include "platform/cp866.h"
#include "zor/admin/instruction_screen.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/blank_operations_screens.h"
#include "zor/operations/blank_operations_steps.h"
#include "zor/storage/blank_records.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr std::string_view kOldCopyFlagged =
    "Исправленный бланк записан, старый помечен удаленным."_cp;

template <typename Blank>
bool CorrectBlankOf(TestKind test) {
  const ListOperation op{"Исправление бланков"_cp, false, true,
                         "Простите, но исправлять НЕЧЕГО! Ничего НЕТ!"_cp};
  return RunListOperation(test, op, [test](BlankSession& session) {
    DbfTable& table = session.table;
    char* record = session.record.data();
    // The list operation starts without write access, so the file is opened for change before
    // anything is read or edited.
    if (!OpenForChange(session)) {
      return;
    }
    if (DbfReadRecord(table, record, session.cursor) != 0) {
      ShowMessage(10, ReadFailedText(test));
      return;
    }
    Blank blank;
    RecordToBlank(record, blank);
    if (EditBlank(true, blank)) {
      ShowMessage(10, kInputLost);
      return;
    }
    if (AskKey(ListLayoutOf(test).saveQuestionRow, "Запишем исправления (+/-) ?"_cp, "+-", '-') ==
        '-') {
      ShowMessage(10, kInputLost);
      return;
    }
    BlankToRecord(blank, record);
    // Appending comes before the deletion mark: if it fails, the old blank stays live and nothing
    // is lost but the edits.
    if (DbfAppendRecord(table, record) != 0) {
      ShowMessage(10, kAppendFailed);
      return;
    }
    // The cursor still points at the old blank, since the new record was added by an append.
    DbfMarkDeleted(table, session.cursor);
    // Unpacked, the file keeps the old blank flagged beside the corrected one: one live copy.
    if (!Pack(session)) {
      ShowMessage(10, kOldCopyFlagged);
    }
    // The list is rebuilt even when packing failed, because the append and the mark have already
    // changed the table.
    ReloadList(session);
  });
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
