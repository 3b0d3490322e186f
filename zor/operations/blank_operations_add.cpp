/*
 * Takes a new blank from input to the database: the session is opened first, then the blank is
 * filled in by EditBlank, encoded into the session's record buffer and appended to the table.
 * AddBlank picks the blank type from the test, and AddBlankOf runs the same steps for each type. A
 * simple run adds the instruction before the form and the results at the end.
 */
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp866.h"
#include "zor/admin/instruction_screen.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/blank_operations_screens.h"
#include "zor/operations/blank_operations_steps.h"
#include "zor/storage/blank_records.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

template <typename Blank>
bool AddBlankOf(TestKind test, bool simpleMode) {
  BlankSession session;
  const OpenSteps steps{
      .access = DbfAccess::kReadWrite, .recordBuffer = true, .list = false, .append = true};
  if (!OpenSession(test, steps, session)) {
    return false;
  }
  if (simpleMode) {
    ShowInstruction(test);
  }
  Blank blank;
  if (EditBlank(false, blank)) {
    ShowMessage(10, kInputLost);
    CloseSession(session);
    return false;
  }
  // The record buffer holds the blank from here on, and both ShowBlankResults calls below read
  // from it.
  BlankToRecord(blank, session.record.data());
  if (DbfAppendRecord(session.table, session.record.data()) != 0) {
    ShowMessage(10, kAppendFailed);
    // A simple run's answers live nowhere else: show their results all the same, so that they
    // can still be read and printed.
    std::vector<char> record = std::move(session.record);
    CloseSession(session);
    if (simpleMode) {
      ShowBlankResults(blank, record.data());
    }
    return false;
  }
  // Only the table is closed, because session.record is still needed for the results.
  DbfClose(session.table);
  if (simpleMode) {
    ShowBlankResults(blank, session.record.data());
  }
  return true;
}

}  // namespace

bool AddBlank(TestKind test, bool simpleMode) {
  switch (test) {
    case TestKind::kYampolsky:
      return AddBlankOf<YampolskyBlank>(test, simpleMode);
    case TestKind::kLeary:
      return AddBlankOf<LearyBlank>(test, simpleMode);
    case TestKind::kLuscher:
      break;
  }
  // The Luscher case breaks out to this return, so every path through the function returns a
  // value.
  return AddBlankOf<LuscherBlank>(test, simpleMode);
}

}  // namespace zor
