// The steps the blank operations share: opening the database, the list of blanks and its
// window, packing after a change, closing.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/journal.h"
#include "core/records/companions.h"
#include "core/records/test_kind.h"
#include "core/store/blank_store.h"
#include "platform/base/cp866.h"
#include "zor/storage/blank_database.h"
#include "zor/storage/blank_list.h"
#include "zor/ui/screen.h"

namespace zor {

inline constexpr std::string_view kInputLost = "Ввод прерван. Исправления потеряны!"_cp;
// The same end when the journal keeps the run for the offer at the next start.
inline constexpr std::string_view kInputKept = "Ввод прерван. В базу бланк не записан."_cp;
inline constexpr std::string_view kInputKeptDetail =
    "Ответы сохранены и будут предложены при следующем запуске."_cp;
inline constexpr std::string_view kAppendFailed = "Ошибка добавления новой записи !"_cp;
inline constexpr std::string_view kAppendAgain =
    "Ошибка добавления новой записи ! Ещё раз (+/-) ?"_cp;
inline constexpr std::string_view kOnlyInMemory = "Бланк пока есть только в памяти."_cp;
inline constexpr std::string_view kBlankGivenUp = "Бланк не записан. Ответы потеряны!"_cp;
inline constexpr std::string_view kJournalFailed =
    "Ответы не удается записывать в журнал на диске !"_cp;
inline constexpr std::string_view kListChanged =
    "База изменена на другой станции, список обновлен."_cp;

// Where each test's list lies: text rows 11-22, columns left..78, under a frame and heading
// that reach rows 9-23, columns left-1..79.
struct BlankListLayout {
  int left;
  std::string_view heading;
  std::string_view filler;
  int saveQuestionRow;  // of "Запишем исправления (+/-) ?"
};

const BlankListLayout& ListLayoutOf(TestKind test);

// One operation's hold on the database: the open file, the record buffer and the list with
// its position.
struct BlankSession {
  TestKind test = TestKind::kYampolsky;
  DbfTable table;
  std::vector<char> record;
  BlankList list;
  std::uint32_t first = 0;
  std::uint32_t cursor = 0;
};

struct OpenSteps {
  DbfAccess access;  // reading, as long as the operation makes no change
  bool recordBuffer;
  bool list;
  bool append;  // the file must be able to take a new record
};

// An operation that stores a new record and needs no list.
inline constexpr OpenSteps kAppendSteps{
    .access = DbfAccess::kReadWrite, .recordBuffer = true, .list = false, .append = true};

// "Ошибка упаковки файла с тестами (tyatest.dbf) !" with the test's file.
std::string PackFailedText(TestKind test);

// "<before>  3 бланка (+/-) ?": the count in three places, the noun in the form it takes.
std::string BlankCountQuestion(std::string_view before, std::uint32_t n);

// Opens the file and takes what the operation needs; a failure is shown on row 10 and
// leaves the file closed.
bool OpenSession(TestKind test, OpenSteps steps, BlankSession& session);
void CloseSession(BlankSession& session);

// The list area the browser draws over, saved and put back around an operation's list loop.
SavedRect SaveListArea(const BlankSession& session);
void RestoreListArea(const BlankSession& session, SavedRect saved);

// One call of the list browser with the operation's title; marking on or off.
KeyCode BrowseBlanks(BlankSession& session, std::string_view title, bool marking);

// An operation that works from the list of blanks.
struct ListOperation {
  std::string_view title;
  bool marking;
  bool recordBuffer;
  std::string_view nothing;  // shown on row 5 for Enter on a database without blanks
};
// Opens the database with its list and shows the list until Esc; Enter runs `onEnter` with
// the session (the cursor on the chosen blank). The screen and the file are left as found.
bool RunListOperation(TestKind test, const ListOperation& op,
                      const std::function<void(BlankSession&)>& onEnter);

// How many blanks of the list are marked.
std::uint32_t MarkedCount(const BlankList& list);

// Opens a database opened for reading for the change the user asks for; a file that cannot be
// written is reported on row 10 and gives false.
bool OpenForChange(BlankSession& session);

// Holds the file, for reading or for a change, when it is still the file the list shows with
// every record where and as it was. When it is not, the user is told, the list is built anew
// and false comes back with nothing held, so that nothing is done to a blank another station
// has moved or changed; so it does when the file cannot be held (told, unless the user chose
// not to wait). End the hold with DbfEndHold.
bool HoldListedFile(BlankSession& session, bool forChange);

// Packs the file after a change; a file that cannot be packed is reported and gives false.
bool Pack(BlankSession& session);

// Builds the list anew, the position kept inside it. A list that cannot be rebuilt whole ends
// the program; one whose file another station keeps held is waited for.
void ReloadList(BlankSession& session);

// Stores the blank through `store`, `journal` being the run's. A blank the file cannot take is
// reported; where no journal keeps it for the next start either, the user is asked to try
// again, so that room can be made on the disk, and only a "-" gives it up, which is told.
// Returns the last result, a blank not appended as kNotAppended.
StoreResult StoreOrAskAgain(const Journal* journal, const std::function<StoreResult()>& store);

// The journal of a run about to begin, whose failures are reported in a window; null, after
// the report, when none can be written: the run goes on all the same.
Journal* StartJournal(const RunStart& start, Journal& journal);
// The same under another stem than zor's own (BeginJournalAt).
Journal* StartJournalAt(const std::string& stem, const RunStart& start, Journal& journal);
// A journal taken up again, with its failures reported in the same way; it records the pause.
Journal* ContinueFoundJournal(FoundJournal& found);
// What the blank of a run whose answers are done keeps beside its record: a new identity, the
// run begun at `started` (a resumed run's first begin) and ended now, or where its journal
// says its answers were done, on this station, with the rows of the answers `times` holds.
core::BlankCompanion RunCompanion(std::int64_t started, const ReplayedRun* resumed,
                                  const core::AnswerTimes& times);
// The message of an interrupted input: lost, or kept when the run's journal holds what the
// next start would offer.
void ShowInputInterrupted(const Journal* journal);

}  // namespace zor
