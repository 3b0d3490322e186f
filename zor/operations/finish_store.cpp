#include <string>
#include <string_view>

#include "core/journal/journal_blanks.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/blank_screens.h"
#include "zor/operations/operation_steps.h"
#include "zor/results/printed_blanks.h"
#include "zor/storage/blank_audit.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/message_box.h"

namespace zor {

namespace {

constexpr std::string_view kStoreFinished = "Запись прерванного бланка в базу завершена."_cp;

// The identity the finished store left its blank with, from the file as it is now.
std::string FinishedIdentity(const ReplayedRun& run) {
  const TestKind test = run.start.test;
  DbfTable table;
  if (DbfOpen(BlankDatabasePath(test), BlankDatabaseOf(test).layout, DbfAccess::kRead, table) !=
      DbfOpenResult::kOk) {
    return {};
  }
  std::string id = StoredIdentity(table, test, run.storingRecord, run.countBefore);
  DbfClose(table);
  return id;
}

}  // namespace

void FinishInterruptedStore(FoundJournal& found) {
  const ReplayedRun& run = found.run;
  const TestKind test = run.start.test;
  const BlankDatabase db = BlankDatabaseOf(test);
  switch (FinishStore(found.journal, run, BlankDatabasePath(test), db.layout)) {
    case StoreResult::kStored:
      break;
    case StoreResult::kOpenFailed:
      ShowMessage(10, OpenFailedText(test));
      CloseJournal(found.journal);
      return;
    case StoreResult::kNotAppended:
    case StoreResult::kNotJournaled:  // not from a finish, whose journal holds the record
    case StoreResult::kGone:          // not from a finish, which stores a correction all the same
      ShowMessage(10, kAppendFailed);
      CloseJournal(found.journal);
      return;
    case StoreResult::kNotPacked:
      ShowMessage(10, PackFailedText(test));
      CloseJournal(found.journal);
      return;
  }
  const std::string id = FinishedIdentity(run);
  AuditBlanks(run.start.kind == RunKind::kCorrection ? core::AuditEvent::kBlankCorrected
                                                     : core::AuditEvent::kBlankAdded,
              test, {&id, 1});
  ShowMessage(10, kStoreFinished);
  if (run.start.kind != RunKind::kSimpleRun) {
    return;
  }
  // The results as the run would have shown them, from the blank as the run had it.
  WithBlankOf(test, [&run, &id](auto& blank) {
    RestoreBlank(run, blank);
    ShowingBlanks({run.start.test, {id}},
                  [&] { ShowBlankResults(blank, run.storingRecord.data()); });
  });
}

}  // namespace zor
