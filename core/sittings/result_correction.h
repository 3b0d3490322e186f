// Correcting the results a respondent's sittings stored once the register's personal data of
// the respondent are corrected: each record given the new data as its own program stores them,
// its answers and scores as they were, in the way zor corrects a blank: the corrected record
// appended with the identity and times of the one it replaces, that one flagged and the
// database packed with its companion tables, all under one hold of the database. A journal on
// the disk before the first change names the respondent's new data and the blanks, and takes
// a record as each blank is done, so that a correction cut short is finished at the next start.
//
// correction.jnl, or correction-2.jnl, ... (run_journal.h), with the magic "COR-JNL1"; each
// record's payload after the calendar time (8 bytes):
//   1 begin  the respondent's identifier, surname, name, patronymic, birth date (texts), sex
//            (1 byte, 0 male), the number of blanks (2 bytes), and for each its test (1 byte, as
//            batteries.h numbers them), identity (text) and record before the correction (blob)
//   2 done   the place of a blank corrected (2 bytes, from 0), its audit event written
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/dbf/dbf_table.h"
#include "core/journal/run_journal.h"
#include "core/records/respondents.h"
#include "core/sittings/batteries.h"

namespace core {

inline constexpr const char* kCorrectionJournalStem = "correction";

// Whether the correction from `was` to `now` changes what the stored results hold of the
// respondent: surname, name, patronymic, birth date or sex.
bool ChangesResults(const Respondent& was, const Respondent& now);

// The name and the sex as zor's blanks and the self-test's table hold them: "Фамилия Имя
// Отчество" cut to the field, 'm' or 'w'.
std::string BlankFullName(const Respondent& who);
char BlankSex(const Respondent& who);

// The record of `test` with the personal data of `who`, as a sitting would have stored them;
// everything else as `record` has it. A Leary blank gets the name as rater and as rated; vt3
// keeps its year where the register has no birth date, and the workplace in any case. Nothing
// for a vt3 or self-test record its reading refuses, whose scores it could not keep.
std::optional<std::string> CorrectedRecord(SittingTest test, std::string_view record,
                                           const Respondent& who);

enum class ResultCorrect {
  kCorrected,
  kAbsent,  // no live record of the blank: deleted, or never there
  kBusy,    // another station held the database and the wait was given up
  kFailed,  // the database could not be opened, read or written, or the record not read
};

using CorrectWaitOn = bool (*)(const zor::DbfTable& table);

// A stored result to correct: its test, its identity and its record before the correction.
struct BlankToCorrect {
  SittingTest test = SittingTest::kYampolsky;
  std::string blank;
  std::string record;
  bool operator==(const BlankToCorrect&) const = default;
};

// The live record of the database `path` whose companion row holds the blank's identity,
// corrected for `who`. Taken up after a stop, it finds the corrected record already there and
// only drops what is left of the old one, which its companion row no longer names: the record
// that holds `blank.record`.
ResultCorrect CorrectStoredResult(const std::string& path, zor::DbfLayout layout,
                                  const BlankToCorrect& blank, const Respondent& who,
                                  CorrectWaitOn waitOn);

struct PendingCorrection {
  Respondent who;  // the identifier and the personal data; the rest unused
  std::vector<BlankToCorrect> blanks;
  std::vector<bool> done;  // by place in `blanks`
};

bool BeginCorrectionJournal(const PendingCorrection& correction, Journal& journal);
bool RecordCorrected(Journal& journal, std::size_t place);
JournalCheck ReplayCorrectionJournal(std::span<const std::uint8_t> bytes,
                                     PendingCorrection& correction, std::size_t& wholeBytes);
// Every correction journal of the working folder that no other station holds.
std::vector<FoundJournal<PendingCorrection>> TakePendingCorrections();

// Called before each blank is corrected with its place (nullptr: nothing), so that a test can
// stop there.
void SetCorrectionStepHook(void (*hook)(std::size_t place));
void CorrectionStepReached(std::size_t place);

}  // namespace core
