// The journal of a run: every answer a respondent gives is on the disk before the next
// question is shown, so that a run cut short by a crash, a closed terminal or a confirmed Esc
// can be taken up again where it stopped.
//
// One file per run in the working folder: zor.jnl, or zor-2.jnl, zor-3.jnl, ... beside one
// that another zor holds; a journal set aside becomes zor-aside-YYYYMMDD-HHMMSS.jnl. The file
// is a run's journal (run_journal.h) with the magic "ZOR-JNL1". Every record's payload starts
// with the calendar time it was written (8 bytes), then, integers little-endian, texts and
// blobs after their lengths (1 and 2 bytes):
//   1 begin     test (0 Yampolsky, 1 Leary, 2 Lüscher), RunKind; a correction also the stored
//               record's index (4 bytes) and its bytes (blob)
//   2 personal  the number of fields, then each field as a text (JournalFields)
//   3 keys      the yes key and the no key (2 bytes each, 0 not chosen yet)
//   4 answer    question number from 1 (2), '+' or '-', seconds on the screen (4), then the
//               milliseconds from the question shown to the answer (4), which a journal of
//               the older form leaves out
//   5 cards     the colour digits chosen so far, in order (text), then the milliseconds to the
//               last change (4), left out by the older form
//   6 stage     RunStage
//   7 storing   the records the database held before (4), the record about to be stored;
//               then the blank's identity (text), when it began and ended (8 each), the
//               station (text), its pauses (2) and when it was corrected (8; 0 never), which a
//               journal written before blanks had companions leaves out; then its item rows:
//               their number (2), each its item (2), answer (1), milliseconds (4), changes (2)
//               and whether it follows a pause (1), left out by the older form
//   8 resumed   the run was taken up again after an interruption
// The first record is the begin record; the storing record is the last. A record that its
// checksum or its contents refuse ends the reading: the run is what the records before it say.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/journal/run_journal.h"
#include "core/records/companions.h"
#include "core/records/item_times.h"
#include "core/records/test_kind.h"
#include "platform/base/clock.h"
#include "platform/base/key_code.h"

namespace zor {

// Where a run began: the main menu's simple run, the database menu's add or correction.
enum class RunKind : std::uint8_t { kSimpleRun, kDatabaseAdd, kCorrection };

// How far a run has come besides its answers.
enum class RunStage : std::uint8_t {
  kStarted,
  kFormDone,     // the personal data passed the form's check
  kSheetOpened,  // a correction goes on to its answers
  kAnswersDone,  // the answers are final, or a correction keeps the stored ones
};

using Journal = core::Journal;
using JournalCheck = core::JournalCheck;

struct RunStart {
  TestKind test = TestKind::kYampolsky;
  RunKind kind = RunKind::kSimpleRun;
  // A correction: the stored record it starts from, so that a changed file is noticed.
  std::uint32_t storedIndex = 0;
  std::string storedRecord;
};

// Starts the journal of a new run under a free name.
bool BeginJournal(const RunStart& start, Journal& journal);
// The same under another stem than zor's own, for a run that zor's start is not to offer.
bool BeginJournalAt(const std::string& stem, const RunStart& start, Journal& journal);

// What the screens of a run record; each returns once its record is on the disk. A null
// journal records nothing.
// The personal fields in the order of the blank (JournalFields gives them).
void RecordPersonal(Journal* journal, std::span<const std::string> fields);
// The answer keys chosen so far; 0 for one not chosen yet.
void RecordKeys(Journal* journal, pc::KeyCode yes, pc::KeyCode no);
// Question `number` (from 1) answered '+' or '-' after `seconds` on the screen (`ms` by the
// monotonic clock).
void RecordAnswer(Journal* journal, int number, char answer, unsigned seconds, std::uint32_t ms);
// The colour digits chosen so far, in the order of choice, the last change `ms` after the
// screen or the previous choice.
void RecordCards(Journal* journal, std::string_view chosen, std::uint32_t ms);
void RecordStage(Journal* journal, RunStage stage);
// The record about to be stored, how many records the file held before it, and what its
// companion row is to hold.
bool RecordStoring(Journal& journal, std::uint32_t countBefore, std::string_view record,
                   const core::BlankCompanion& blank);
// The run is taken up again.
void RecordResumed(Journal* journal);

// A journal read back: the run as far as its whole records go.
struct ReplayedRun {
  RunStart start;
  std::int64_t startedAt = 0;
  std::vector<std::string> personal;  // empty before the form recorded anything
  pc::KeyCode yesKey = 0;
  pc::KeyCode noKey = 0;
  std::string answers;            // one per question: '+', '-', or ' ' for no answer recorded
  std::vector<unsigned> seconds;  // per question: how long it was shown before its answer
  core::AnswerTimes times;        // per question or place of a card: how its answer came
  int lastQuestion = 0;           // the number of the question answered last; 0 for none
  bool cardsRecorded = false;
  std::string cards;
  RunStage stage = RunStage::kStarted;
  std::int64_t answersDoneAt = 0;  // when the answers were first final; 0 not yet
  std::uint16_t pauses = 0;        // how often the run was taken up again
  std::int64_t lastAt = 0;         // when the last record was written
  bool storing = false;
  std::uint32_t countBefore = 0;
  std::string storingRecord;
  core::BlankCompanion companion;  // no identity in a journal from before companions
  bool damaged = false;            // records after the damage were dropped
};

// Reads a journal's bytes; no content can make it fail otherwise. `wholeBytes` is where its
// whole records end.
JournalCheck ReplayJournal(std::span<const std::uint8_t> bytes, ReplayedRun& run,
                           std::size_t& wholeBytes);

int QuestionCount(TestKind test);
// The answers (Yampolsky, Leary) or cards (Lüscher) given.
int AnswersGiven(const ReplayedRun& run);

// Taken up, set aside or closed as run_journal.h says.
using FoundJournal = core::FoundJournal<ReplayedRun>;

// Every journal of the working folder that no other process holds.
std::vector<FoundJournal> TakeInterruptedJournals();

}  // namespace zor
