#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/journal/journal_blanks.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/blank_screens.h"
#include "zor/operations/operation_steps.h"
#include "zor/storage/blank_audit.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

constexpr std::string_view kOldCopyFlagged =
    "Исправленный бланк записан, старый помечен удаленным."_cp;
constexpr std::string_view kStoredBlankChanged =
    "Исправляемый бланк в базе изменен или удален !"_cp;
constexpr std::string_view kCorrectedBlankGone =
    "Бланк изменен на другой станции, исправление не записано."_cp;

// From the form on, for the blank `was` read from record `index`, the database open for
// writing. Returns whether the file may have changed (the list is to be built anew). An
// interrupted correction keeps its journal; one whose blank has gone from the file sets it
// aside.
template <typename Blank>
bool CorrectAndStore(BlankSession& session, std::uint32_t index, std::string_view was, Blank& blank,
                     Journal* journal, const ReplayedRun* resumed, std::int64_t started) {
  const TestKind test = session.test;
  auto lost = [&] {
    ShowInputInterrupted(journal);
    if (journal != nullptr) {
      CloseJournal(*journal);
    }
    return false;
  };
  core::AnswerTimes times;
  if (EditBlank(true, blank, times, journal, resumed)) {
    return lost();
  }
  const core::BlankCompanion companion = RunCompanion(started, resumed, times);
  if (AskKey(ListLayoutOf(test).saveQuestionRow, "Запишем исправления (+/-) ?"_cp, "+-", '-') ==
      '-') {
    return lost();
  }
  char* record = session.record.data();
  BlankToRecord(blank, record);
  const StoreResult result = StoreOrAskAgain(journal, [&] {
    return StoreCorrection(journal, session.table, BlankDatabasePath(test), index, was,
                           std::string_view(record, session.record.size()), companion);
  });
  // Stored, also beside the old copy a pack could not drop.
  if (result == StoreResult::kStored || result == StoreResult::kNotPacked) {
    const std::string id = StoredIdentity(session.table, test, {record, session.record.size()},
                                          DbfRecordsHeld(session.table) - 1);
    AuditBlanks(core::AuditEvent::kBlankCorrected, test, {&id, 1});
  }
  if (journal != nullptr) {
    if (result == StoreResult::kGone) {
      SetJournalAside(*journal, pc::CalendarSeconds());
    } else {
      CloseJournal(*journal);
    }
  }
  switch (result) {
    case StoreResult::kStored:
    case StoreResult::kOpenFailed:
    case StoreResult::kNotAppended:  // told by the store
    case StoreResult::kNotJournaled:
      break;
    case StoreResult::kNotPacked:
      // Unpacked, the file keeps the old blank flagged beside the corrected one: one live copy.
      ShowMessage(10, PackFailedText(test));
      ShowMessage(10, kOldCopyFlagged);
      break;
    case StoreResult::kGone:
      ShowMessage(10, kCorrectedBlankGone);
      break;
  }
  return true;
}

// `Blank` is the test's blank.
template <typename Blank>
bool CorrectBlankOf(TestKind test, const Blank& /*kind*/) {
  const ListOperation op{"Исправление бланков"_cp, false, true,
                         "Простите, но исправлять НЕЧЕГО! Ничего НЕТ!"_cp};
  return RunListOperation(test, op, [test](BlankSession& session) {
    char* record = session.record.data();
    if (!OpenForChange(session) || !HoldListedFile(session, false)) {
      return;
    }
    const bool read = DbfReadRecord(session.table, record, session.cursor) == 0;
    DbfEndHold(session.table);
    if (!read) {
      ShowMessage(10, ReadFailedText(test));
      return;
    }
    const std::string was(record, session.record.size());
    Blank blank;
    RecordToBlank(record, blank);
    Journal journal;
    const std::int64_t started = pc::CalendarSeconds();
    Journal* recording = StartJournal(
        {test, RunKind::kCorrection, session.cursor, std::string(record, session.record.size())},
        journal);
    if (CorrectAndStore(session, session.cursor, was, blank, recording, nullptr, started)) {
      ReloadList(session);
    }
  });
}

// The stored blank must still be in the file, where the run left it or wherever a pack has
// moved it; otherwise the journal is set aside.
template <typename Blank>
bool ResumeCorrectionOf(FoundJournal& found, Blank& blank) {
  const RunStart& start = found.run.start;
  BlankSession session;
  if (!OpenSession(start.test, kAppendSteps, session)) {
    CloseJournal(found.journal);
    return false;
  }
  const std::optional<std::uint32_t> index =
      FindRecord(session.table, start.storedRecord, start.storedIndex);
  if (!index) {
    ShowMessage(10, kStoredBlankChanged);
    SetJournalAside(found.journal, pc::CalendarSeconds());
    CloseSession(session);
    return false;
  }
  RestoreBlank(found.run, blank);
  const bool changed =
      CorrectAndStore(session, *index, start.storedRecord, blank, ContinueFoundJournal(found),
                      &found.run, found.run.startedAt);
  CloseSession(session);
  return changed;
}

}  // namespace

bool CorrectBlank(TestKind test) {
  return WithBlankOf(test, [test](const auto& blank) { return CorrectBlankOf(test, blank); });
}

bool ResumeCorrection(FoundJournal& found) {
  return WithBlankOf(found.run.start.test,
                     [&](auto& blank) { return ResumeCorrectionOf(found, blank); });
}

}  // namespace zor
