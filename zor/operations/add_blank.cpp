#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/journal/journal_blanks.h"
#include "core/records/blank_records.h"
#include "core/store/blank_store.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "zor/admin/card_selection.h"
#include "zor/admin/instruction_screen.h"
#include "zor/operations/blank_operations.h"
#include "zor/operations/blank_screens.h"
#include "zor/operations/operation_steps.h"
#include "zor/results/printed_blanks.h"
#include "zor/storage/blank_audit.h"
#include "zor/ui/message_box.h"
#include "zor/ui/screen.h"

namespace zor {

namespace {

// From the form on, for a new run and for one taken up again (`resumed`). An interrupted
// run keeps its journal for the next start, and so does a store that failed.
template <typename Blank>
bool FillAndStore(BlankSession& session, Blank& blank, Journal* journal, const ReplayedRun* resumed,
                  bool simpleMode, std::int64_t started) {
  core::AnswerTimes times;
  if (EditBlank(false, blank, times, journal, resumed)) {
    ShowInputInterrupted(journal);
    if (journal != nullptr) {
      CloseJournal(*journal);
    }
    CloseSession(session);
    return false;
  }
  const core::BlankCompanion companion = RunCompanion(started, resumed, times);
  BlankToRecord(blank, session.record.data());
  const std::string_view record(session.record.data(), session.record.size());
  const bool stored = StoreOrAskAgain(journal, [&] {
                        return StoreBlank(journal, session.table, record, companion);
                      }) == StoreResult::kStored;
  std::string id;
  if (stored) {
    id = StoredIdentity(session.table, session.test, record, DbfRecordsHeld(session.table) - 1);
    AuditBlanks(core::AuditEvent::kBlankAdded, session.test, {&id, 1});
  }
  if (journal != nullptr) {
    CloseJournal(*journal);
  }
  // A simple run shows its results also when the blank could not be stored, so that they can
  // still be read and printed.
  std::vector<char> kept = std::move(session.record);
  CloseSession(session);
  if (simpleMode) {
    ShowingBlanks({session.test, {id}}, [&] { ShowBlankResults(blank, kept.data()); });
  }
  return stored;
}

template <typename Blank>
bool AddBlankOf(TestKind test, bool simpleMode, Blank& blank) {
  BlankSession session;
  if (!OpenSession(test, kAppendSteps, session)) {
    return false;
  }
  if (simpleMode) {
    ShowInstruction(test);
  }
  Journal journal;
  const std::int64_t started = pc::CalendarSeconds();
  Journal* recording = StartJournal(
      {test, simpleMode ? RunKind::kSimpleRun : RunKind::kDatabaseAdd, 0, {}}, journal);
  return FillAndStore(session, blank, recording, nullptr, simpleMode, started);
}

template <typename Blank>
bool ResumeAddOf(FoundJournal& found, Blank& blank) {
  BlankSession session;
  if (!OpenSession(found.run.start.test, kAppendSteps, session)) {
    CloseJournal(found.journal);
    return false;
  }
  RestoreBlank(found.run, blank);
  return FillAndStore(session, blank, ContinueFoundJournal(found), &found.run,
                      found.run.start.kind == RunKind::kSimpleRun, found.run.startedAt);
}

}  // namespace

bool AddBlank(TestKind test, bool simpleMode) {
  // Declined before anything is opened: no journal is left for the next start.
  if (test == TestKind::kLuscher && !ColourTestWanted()) {
    return false;
  }
  return WithBlankOf(test, [&](auto& blank) { return AddBlankOf(test, simpleMode, blank); });
}

bool ResumeAdd(FoundJournal& found) {
  return WithBlankOf(found.run.start.test, [&](auto& blank) { return ResumeAddOf(found, blank); });
}

}  // namespace zor
