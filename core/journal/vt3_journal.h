// The journal of a test run: the respondent's data as each field is left and every answer,
// on the disk before the next question shows, so that a run cut short by a crash or a closed
// terminal is taken up again at the next start, also under /AUTO.
//
// One file per run in the data directory (its prefix put in front, as for Vt3.dbf):
// vt3.jnl, or vt3-2.jnl, ... beside one that another vt3 holds; a journal set aside becomes
// vt3-aside-YYYYMMDD-HHMMSS.jnl. The file is a run's journal (run_journal.h) with the magic
// "VT3-JNL1". Every record's payload starts with the calendar time it was written (8 bytes),
// then, integers little-endian and texts after a length byte:
//   1 begin       nothing more
//   2 respondent  the fields done (0-6), surname, first name, patronymic and workplace (texts),
//                 the sex (the CP866 letter), the year of birth - 1900 (2 bytes)
//   3 answer      the question number (1-57), the answer (1 "Да", 2 "Нет"), then the
//                 milliseconds from the question shown to the answer (4 bytes), which a journal
//                 of the older form leaves out
//   4 storing     the records Vt3.dbf held before the run's record is appended (4 bytes), then
//                 the result's companion as companion_payload.h lays it out, which a journal
//                 written before results had companions leaves out
//   5 resumed     the run was taken up again after an interruption
// Answers come in the order of the questions; the storing record is the last.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "core/journal/run_journal.h"
#include "core/records/companions.h"
#include "core/records/item_times.h"
#include "core/records/vt3_run.h"

namespace vt3 {

inline constexpr int kRespondentFields = 6;

// A record that cannot be written leaves the run without it.
using Journal = core::Journal;
using JournalCheck = core::JournalCheck;

// A new run's journal under a free name; false when none can be made.
bool BeginJournal(const std::string& dataDir, Journal& journal);
// The same under another stem than vt3's own, for a run that vt3's start is not to offer.
bool BeginJournalAt(const std::string& stem, Journal& journal);

// What a run records; each returns once its record is on the disk. A null journal records
// nothing.
void RecordRespondent(Journal* journal, const RespondentData& data, int fieldsDone);
// Question `number` answered `ms` after it was shown.
void RecordAnswer(Journal* journal, int number, std::int16_t answer, std::uint32_t ms);
// The records the table held before the result's, and what its companion rows are to hold.
void RecordStoring(Journal* journal, std::uint32_t recordsBefore,
                   const core::BlankCompanion& blank);
void RecordResumed(Journal* journal);

// The answer as the items table keeps it: '+' for "Да", '-' for "Нет".
char AnswerMark(std::int16_t answer);

// A journal read back: the run as far as its whole records go.
struct ReplayedTest {
  std::int64_t startedAt = 0;
  RespondentData respondent;
  int fieldsDone = 0;
  Answers answers{};
  int answered = 0;         // answers 1 to `answered` are given
  std::int64_t lastAt = 0;  // when the last answer was given; 0 for none
  // When the first question was shown: its answer's time less its milliseconds; 0 before it.
  std::int64_t questionsAt = 0;
  core::AnswerTimes times;   // per question: how its answer came
  std::uint16_t pauses = 0;  // how often the run was taken up again
  bool storing = false;
  std::uint32_t recordsBefore = 0;
  core::BlankCompanion companion;  // no identity in a journal from before companions
  bool damaged = false;            // records after the damage were dropped
};

JournalCheck ReplayJournal(std::span<const std::uint8_t> bytes, ReplayedTest& test,
                           std::size_t& wholeBytes);

// Taken up, set aside or closed as run_journal.h says.
using FoundJournal = core::FoundJournal<ReplayedTest>;

// Every journal in the data directory that no other process holds; those that recorded
// nothing are removed.
std::vector<FoundJournal> TakeInterruptedJournals(const std::string& dataDir);

}  // namespace vt3
