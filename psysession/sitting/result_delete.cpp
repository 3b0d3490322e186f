#include "psysession/sitting/result_delete.h"

#include <filesystem>

#include "core/journal/audit_log.h"
#include "core/sittings/result_deletion.h"
#include "core/sittings/sitting_table.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "psysession/sitting/stored_blank.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/message_box.h"

namespace sitting {

namespace {

constexpr int kMessageRow = 10;

void TellFailure(const std::string& path) {
  zor::ShowMessage(kMessageRow, std::string("Результат не удалён: ошибка записи в файл "_cp) +
                                    std::filesystem::path(path).filename().string() + " !");
}

void AuditDeleted(const std::string& path, const std::string& blankId) {
  const std::string database = std::filesystem::path(path).filename().string();
  const core::AuditEntry entry{core::AuditEvent::kBlankDeleted, "psysession", database, blankId};
  core::AuditFromScreen("", {&entry, 1});
}

DeleteEnd EndOf(core::ResultDelete result) {
  switch (result) {
    case core::ResultDelete::kDeleted:
      return DeleteEnd::kDeleted;
    case core::ResultDelete::kAbsent:
      return DeleteEnd::kAbsent;
    case core::ResultDelete::kBusy:
      return DeleteEnd::kBusy;
    case core::ResultDelete::kFailed:
      break;
  }
  return DeleteEnd::kFailed;
}

// The steps of a deletion its journal names. The journal goes once both tables are done, or
// when the first step changed nothing; a deletion `resumed` after a stop is audited whatever
// the steps still found, as the stop may have come before its event was written.
DeleteEnd Carry(const core::PendingDeletion& d, core::Journal& journal, bool resumed) {
  const ResultDatabase db = DatabaseOf(d.test);
  core::DeletionStepReached(core::DeletionStep::kErase);
  const core::ResultDelete erased =
      core::EraseBlank(db.path, db.layout, d.blank, zor::AskWaitOnDatabase);
  if (erased == core::ResultDelete::kBusy || erased == core::ResultDelete::kFailed) {
    if (erased == core::ResultDelete::kFailed) TellFailure(db.path);
    core::RetireJournal(journal);
    return EndOf(erased);
  }
  core::DeletionStepReached(core::DeletionStep::kUnlist);
  const core::ResultDelete unlisted =
      core::UnlistBlank(core::kSittingsFileName, d.blank, zor::AskWaitOnDatabase);
  if (unlisted == core::ResultDelete::kBusy || unlisted == core::ResultDelete::kFailed) {
    if (unlisted == core::ResultDelete::kFailed) TellFailure(core::kSittingsFileName);
    core::CloseJournal(journal);
    return DeleteEnd::kFailed;
  }
  const bool deleted =
      erased == core::ResultDelete::kDeleted || unlisted == core::ResultDelete::kDeleted;
  if (deleted || resumed) {
    AuditDeleted(db.path, d.blank);
  }
  core::RetireJournal(journal);
  return deleted ? DeleteEnd::kDeleted : DeleteEnd::kAbsent;
}

}  // namespace

DeleteEnd DeleteStoredResult(core::SittingTest test, const std::string& blankId) {
  const core::PendingDeletion d{test, blankId};
  core::Journal journal;
  // Without a journal the deletion goes on all the same, as zor's does.
  core::BeginDeletionJournal(d, journal);
  return Carry(d, journal, false);
}

void FinishDeletions() {
  for (core::FoundJournal<core::PendingDeletion>& f : core::TakePendingDeletions()) {
    if (f.check == core::JournalCheck::kRun) {
      Carry(f.run, f.journal, true);
    } else {
      core::SetJournalAside(f.journal, pc::CalendarSeconds());
    }
  }
}

}  // namespace sitting
