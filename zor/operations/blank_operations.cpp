/*
 * Carries the session that the blank operations share: the open table, the list built from it, the
 * cursor and an optional record buffer. A list operation opens the session, browses until Esc and
 * hands Enter to a callback, which must hold the file and confirm that it is still the one listed,
 * because row numbers serve as record numbers. Deletion is built on this loop and reloads the list
 * after the pack. The remaining functions start or continue a run's journal, retry a failed store
 * and compose the companion data of a blank.
 */
#include "zor/operations/blank_operations.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include "core/journal/record_log.h"
#include "core/records/blank_records.h"
#include "core/records/companions.h"
#include "core/text/fields.h"
#include "platform/base/clock.h"
#include "platform/base/cp866.h"
#include "platform/machine/console.h"
#include "zor/operations/operation_steps.h"
#include "zor/storage/blank_audit.h"
#include "zor/storage/blank_database.h"
#include "zor/ui/list_browser.h"
#include "zor/ui/message_box.h"

namespace zor {

namespace {

constexpr char kColumn = '\xB3';  // │
constexpr int kListTop = 11;
constexpr int kListBottom = 22;
// Columns 3 to 78 make 76 cells, exactly one Leary line (kLearyLineWidth); the other lists start
// at column 16 and have 63.
constexpr int kListRight = 78;
constexpr int kAreaTop = 9;
constexpr int kAreaBottom = 23;
constexpr int kAreaRight = 79;

// By TestKind: Yampolsky, Leary, Lüscher.
constexpr BlankListLayout kListLayouts[] = {
    {16, "        Фамилия Имя Отчество             │ДеньРож.│ДатаЗап.│Пол"_cp,
     "                                         │        │        │   "_cp, 5},
    {3, "  │  Фамилия И.О. кто       │  Фамилия И.О. о ком     │ДеньРож.│ДатаЗап.│Пол"_cp,
     "  │                         │                         │        │        │   "_cp, 6},
    {16, "        Фамилия Имя Отчество             │ДеньРож.│ДатаЗап.│Пол"_cp,
     "                                         │        │        │   "_cp, 5},
};

// Returns the number of lines built. Callers compare it with the header's record count to find out
// whether the list is whole.
std::uint32_t LoadList(BlankSession& session) {
  if (session.test == TestKind::kLeary) {
    return LoadLearyBlankList(session.table, session.list);
  }
  return LoadBlankList(session.table, session.list);
}

// An index beyond the last line becomes the last line's (0 for an empty list).
void KeepInside(std::uint32_t& index, std::size_t count) {
  // The empty list needs its own case, as count - 1 would wrap to a huge number. With 5 lines an
  // index of 7 becomes 4.
  const auto last = count == 0 ? 0U : static_cast<std::uint32_t>(count - 1);
  index = std::min(index, last);
}

// The deleted blanks, by the identities they had before the pack.
void AuditDeleted(TestKind test, const std::vector<std::string>& ids,
                  const std::vector<std::uint32_t>& flagged) {
  std::vector<std::string> deleted;
  for (const std::uint32_t i : flagged) {
    if (i < ids.size()) {
      deleted.push_back(ids[i]);
    }
  }
  AuditBlanks(core::AuditEvent::kBlankDeleted, test, deleted);
}

}  // namespace

std::string BlankCountQuestion(std::string_view before, std::uint32_t n) {
  char number[16];
  // The number is padded to three places: 7 gives two spaces, the digit and a space. The largest
  // 32-bit value takes 10 digits, so the buffer holds it with the space and the terminator.
  std::snprintf(number, sizeof number, "%3u ", n);
  return std::string(before) + number +
         std::string(CountForm(n, "бланк"_cp, "бланка"_cp, "бланков"_cp)) + " (+/-) ?";
}

const BlankListLayout& ListLayoutOf(TestKind test) {
  return kListLayouts[static_cast<int>(test)];
}

// On false whatever was opened here has been closed again, so the caller must not call
// CloseSession. The steps choose what is prepared beyond the table itself: the check for
// appending, the record buffer and the list.
bool OpenSession(TestKind test, OpenSteps steps, BlankSession& session) {
  session.test = test;
  session.first = 0;
  session.cursor = 0;
  if (!OpenBlankDatabase(test, steps.access, session.table)) {
    return false;
  }
  // A file missing some of the records it counts has no place for a new one: the blank would
  // be filled in only to be lost.
  if (steps.append && !DbfCanAppend(session.table)) {
    ShowMessage(10, ReadFailedText(test));
    DbfClose(session.table);
    return false;
  }
  if (steps.recordBuffer) {
    try {
      session.record.assign(session.table.header.recordLength, ' ');
    } catch (const std::bad_alloc&) {
      ShowMessage(10, "Ошибка выделения памяти !"_cp);
      DbfClose(session.table);
      return false;
    }
  }
  if (steps.list) {
    const std::uint32_t built = LoadList(session);
    // A shorter list is refused, since its row numbers are later used to read, mark and delete
    // records.
    if (built != session.table.header.recordCount) {
      ShowMessage(10, ReadFailedText(test));
      CloseSession(session);
      return false;
    }
  }
  return true;
}

// The record buffer goes with the session, so a caller that still needs the record has to move it
// out first, as a simple run does for its results.
void CloseSession(BlankSession& session) {
  session.list.Clear();
  session.record = {};
  DbfClose(session.table);
}

SavedRect SaveListArea(const BlankSession& session) {
  return SaveRect(kAreaTop, ListLayoutOf(session.test).left - 1, kAreaBottom, kAreaRight);
}

void RestoreListArea(const BlankSession& session, SavedRect saved) {
  RestoreRect(std::move(saved), kAreaTop, ListLayoutOf(session.test).left - 1, kAreaBottom,
              kAreaRight);
}

KeyCode BrowseBlanks(BlankSession& session, std::string_view title, bool marking) {
  const BlankListLayout& layout = ListLayoutOf(session.test);
  BlankList& list = session.list;
  // Without marking, the first markable row lies just past the last one, so no row qualifies; -1
  // lies before row 0 and lets them all be marked.
  const std::int64_t firstMarkable = marking ? -1 : static_cast<std::int64_t>(list.count);
  const ListView view{
      .top = kListTop,
      .left = layout.left,
      .bottom = kListBottom,
      .right = kListRight,
      .title = title,
      .heading = layout.heading,
      .filler = layout.filler,
      .count = list.count,
      .entry = [&session](std::uint32_t n) { return ListRow(session.table, session.list, n); },
      .marks = &list.marks,
      .firstMarkable = firstMarkable,
      .showCount = true};
  return BrowseList(view, session.first, session.cursor);
}

std::string PackFailedText(TestKind test) {
  return std::string("Ошибка упаковки файла с тестами"_cp) + " (" + BlankDatabaseOf(test).fileName +
         ") !";
}

// List operations open the table for reading, so a change has to pass through here before the file
// is held for it.
bool OpenForChange(BlankSession& session) {
  if (DbfOpenForWriting(session.table)) {
    return true;
  }
  ShowMessage(10, OpenFailedText(session.test));
  return false;
}

bool Pack(BlankSession& session) {
  if (core::PackWithCompanions(session.table, BlankDatabasePath(session.test)) == 0) {
    return true;
  }
  ShowMessage(10, PackFailedText(session.test));
  return false;
}

// True means that the hold is in force and the caller must end it with DbfEndHold; on false none
// is left. The file is compared with the one the list was built from, so a cursor or mark cannot
// be applied to records that have moved since.
bool HoldListedFile(BlankSession& session, bool forChange) {
  DbfTable& table = session.table;
  switch (forChange ? DbfHoldForChange(table) : DbfHoldForReading(table)) {
    case DbfHold::kHeld:
      break;
    case DbfHold::kBusy:
      return false;
    case DbfHold::kOpenFailed:
      ShowMessage(10, OpenFailedText(session.test));
      return false;
    case DbfHold::kReadFailed:
      ShowMessage(10, ReadFailedText(session.test));
      return false;
  }
  if (ListedFileOf(table) == session.list.file) {
    return true;
  }
  // The hold ends before the message and before ReloadList, which takes a hold of its own.
  DbfEndHold(table);
  ShowMessage(10, kListChanged);
  ReloadList(session);
  return false;
}

void ReloadList(BlankSession& session) {
  // The list follows a change this station made: it waits for another station as long as it
  // takes, asking on.
  DbfHold hold = DbfHoldForReading(session.table);
  while (hold == DbfHold::kBusy) {
    hold = DbfHoldForReading(session.table);
  }
  session.list.Clear();
  const std::uint32_t built = LoadList(session);
  if (hold == DbfHold::kHeld) {
    DbfEndHold(session.table);
  }
  if (built != session.table.header.recordCount) {
    pc::con::Write("\nError get string.");
    pc::Exit(1);
  }
  // Position is kept by row number and not by blank: with the cursor on row 9 and 7 blanks left,
  // it moves to row 6.
  KeepInside(session.cursor, session.list.count);
  KeepInside(session.first, session.list.count);
}

// Writes exactly kLearyLineWidth characters and no terminating zero: 3 cells up to the first
// column bar, two names of 25 with a bar each, two dates of 8 with a bar each, and 3 cells for the
// sex between spaces.
void BuildLearyBlankLine(const char* record, char* line) {
  namespace r = leary_record;
  char* out = line;
  auto put = [&out](const char* from, std::size_t n) {
    std::memcpy(out, from, n);
    out += n;
  };
  *out++ = ' ';
  *out++ = record[r::kRatingKind];
  *out++ = kColumn;
  put(record + r::kRaterName, 25);
  *out++ = kColumn;
  put(record + r::kRatedName, 25);
  *out++ = kColumn;
  put(DbfDateToText(record + r::kBirthDate).data(), kDateWidth);
  *out++ = kColumn;
  put(DbfDateToText(record + r::kFillDate).data(), kDateWidth);
  *out++ = kColumn;
  *out++ = ' ';
  *out++ = record[r::kSex];
  *out = ' ';
}

std::uint32_t LoadLearyBlankList(DbfTable& table, BlankList& list) {
  SavedRect box = OpenWaitBox(5, "Идет просмотр базы."_cp);
  ListFailure failure;
  std::uint32_t failedAt;
  const std::uint32_t built =
      OpenListRows(table, list, kLearyLineWidth, BuildLearyBlankLine, failure, failedAt);
  // Lack of memory yields 0 lines, while a read failure below still returns the number built so
  // far.
  if (failure == ListFailure::kMemory) {
    CloseWaitBox(5, std::move(box));
    ShowMessage(5, "Нет места в памяти."_cp);
    return 0;
  }
  if (failure == ListFailure::kRead) {
    ShowMessage(5, "Error DBread !");
  }
  CloseWaitBox(5, std::move(box));
  return built;
}

namespace {

void ReportJournalFailure(Journal& journal) {
  journal.onFailure = [] { ShowMessage(10, kJournalFailed); };
}

// A null result lets the run go on without a journal. The failure callback is set once the journal
// has begun, so later write failures are shown too; the pointer refers to the caller's object,
// which must outlive the run.
Journal* JournalBegun(bool begun, Journal& journal) {
  if (!begun) {
    ShowMessage(10, kJournalFailed);
    return nullptr;
  }
  ReportJournalFailure(journal);
  return &journal;
}

}  // namespace

StoreResult StoreOrAskAgain(const Journal* journal, const std::function<StoreResult()>& store) {
  // A journal that took every record holds the run for the next start, stored or not.
  const bool kept = journal != nullptr && !journal->failed;
  for (;;) {
    const StoreResult result = store();
    if (result != StoreResult::kNotAppended && result != StoreResult::kNotJournaled) {
      return result;
    }
    // With a whole journal the run can be stored at the next start, so there is no need to ask.
    // Otherwise a blank that could not be journaled exists in memory alone, and the store is
    // repeated until it succeeds, fails in another way or the user gives up.
    if (result == StoreResult::kNotAppended || kept) {
      ShowMessage(10, kAppendFailed);
      return StoreResult::kNotAppended;
    }
    if (AskKey(10, kAppendAgain, "+-", '+', kOnlyInMemory) == '-') {
      ShowMessage(10, kBlankGivenUp);
      return StoreResult::kNotAppended;
    }
  }
}

Journal* StartJournal(const RunStart& start, Journal& journal) {
  return JournalBegun(BeginJournal(start, journal), journal);
}

Journal* StartJournalAt(const std::string& stem, const RunStart& start, Journal& journal) {
  return JournalBegun(BeginJournalAt(stem, start, journal), journal);
}

void ShowInputInterrupted(const Journal* journal) {
  std::vector<std::uint8_t> bytes;
  ReplayedRun run;
  std::size_t wholeBytes = 0;
  // The log is read back and replayed, so the message rests on what the journal really holds. This
  // needs the log still open, so call it before CloseJournal.
  const bool kept = journal != nullptr && !journal->failed && core::ReadLog(journal->log, bytes) &&
                    ReplayJournal(bytes, run, wholeBytes) == JournalCheck::kRun;
  if (kept) {
    ShowMessage(10, kInputKept, kInputKeptDetail);
  } else {
    ShowMessage(10, kInputLost);
  }
}

Journal* ContinueFoundJournal(FoundJournal& found) {
  ReportJournalFailure(found.journal);
  if (!ContinueJournal(found)) {
    // The journal is returned even so, but marked as failed, which keeps StoreOrAskAgain and
    // ShowInputInterrupted from counting on it.
    found.journal.failed = true;
    ShowMessage(10, kJournalFailed);
  }
  RecordResumed(&found.journal);
  return &found.journal;
}

core::BlankCompanion RunCompanion(std::int64_t started, const ReplayedRun* resumed,
                                  const core::AnswerTimes& times) {
  core::BlankCompanion blank{core::NewBlankId(),     started, pc::CalendarSeconds(),
                             core::StationName(),    0,       0,
                             core::ItemRowsOf(times)};
  if (resumed != nullptr) {
    blank.finished = resumed->answersDoneAt != 0 ? resumed->answersDoneAt : blank.finished;
    // The interruption that led to this resumption is added: a run replayed with 1 pause is stored
    // with 2.
    blank.pauses = static_cast<std::uint16_t>(resumed->pauses + 1);
  }
  return blank;
}

bool RunListOperation(TestKind test, const ListOperation& op,
                      const std::function<void(BlankSession&)>& onEnter) {
  BlankSession session;
  const OpenSteps steps{
      .access = DbfAccess::kRead, .recordBuffer = op.recordBuffer, .list = true, .append = false};
  if (!OpenSession(test, steps, session)) {
    return false;
  }
  SavedRect area = SaveListArea(session);
  for (;;) {
    const KeyCode key = BrowseBlanks(session, op.title, op.marking);
    if (key == pc::key::kEsc) {
      break;
    }
    if (key != pc::key::kEnter) {
      continue;
    }
    // Callbacks may take the cursor as a valid record number, so an empty file, also one emptied
    // by a deletion, stops here.
    if (session.table.header.recordCount == 0) {
      ShowMessage(5, op.nothing);
      continue;
    }
    onEnter(session);
  }
  RestoreListArea(session, std::move(area));
  CloseSession(session);
  return true;
}

std::uint32_t MarkedCount(const BlankList& list) {
  return static_cast<std::uint32_t>(std::count(list.marks.begin(), list.marks.end(), true));
}

bool DeleteBlanks(TestKind test) {
  const ListOperation op{"Удаление бланков"_cp, true, false,
                         "Простите, но удалять НЕЧЕГО! И так ничего НЕТ!"_cp};
  return RunListOperation(test, op, [](BlankSession& session) {
    DbfTable& table = session.table;
    BlankList& list = session.list;
    const std::uint32_t marked = MarkedCount(list);
    std::string question;
    if (marked > 0) {
      question = BlankCountQuestion("Будет удалено "_cp, marked);
    } else {
      question = "Будет удален ОДИН бланк (+/-) ?"_cp;
    }
    // A first, short hold checks the list before the question is asked. It is released at once so
    // that the file is not held during the answer, and the check is repeated under the hold for
    // change.
    if (!OpenForChange(session) || !HoldListedFile(session, false)) {
      return;
    }
    DbfEndHold(table);
    // The file is flagged only once the deletion is confirmed: a program ended during the
    // question leaves no flag behind for a later packing to act on. The blanks are those the
    // list shows still when the change begins.
    if (AskKey(5, question, "+-", '-') == '-' || !HoldListedFile(session, true)) {
      return;
    }
    // Packing renumbers the records, so the identities are taken beforehand, while index i still
    // names the record that gets flagged.
    const std::vector<std::string> ids = BlankIdentities(table, session.test);
    std::vector<std::uint32_t> flagged;
    for (std::uint32_t i = 0; i < list.marks.size(); ++i) {
      if (marked == 0 ? i == session.cursor : list.marks[i]) {
        // Only records flagged successfully are noted, so the undo and the audit below leave the
        // others out.
        if (DbfMarkDeleted(table, i) == 0) {
          flagged.push_back(i);
        }
      }
    }
    // A file that could not be packed keeps every record: the flags of this deletion go, so the
    // list shows the file as it is. A flag left by an earlier correction stays.
    const bool packed = Pack(session);
    if (!packed) {
      for (const std::uint32_t i : flagged) {
        DbfUnmarkDeleted(table, i);
      }
    }
    DbfEndHold(table);
    if (packed) {
      AuditDeleted(session.test, ids, flagged);
    }
    ReloadList(session);
  });
}

}  // namespace zor
