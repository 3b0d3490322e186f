// The self-test's results table kmttest.dbf, beside zor's databases in a sitting's working
// folder: one record per sitting that gave the self-test, with the respondent as zor's blanks
// hold one, the sixteen answers and the score. Its companion tables (companions.h) keep the
// identity, the times and one row per answer as for zor's databases. The self-test's own
// program stores nothing; only a sitting writes here.
//
//   FIO        C 40  surname, name and patronymic
//   BIRTHDATE  D  8  YYYYMMDD, blank when not known
//   FILLDATE   D  8  the day the test was taken
//   SEX        C  1  'm' or 'w'
//   ANSWERS    C 16  one letter per question in order: Y "да", N "нет", S "иногда"
//   SCORE      N  2  the score the self-test shows for these answers (0 to 32)
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/dbf/dbf_fields.h"
#include "core/dbf/dbf_table.h"
#include "core/dbf/table_append.h"
#include "core/journal/run_journal.h"
#include "core/records/companions.h"
#include "core/scoring/kmt_scoring.h"
#include "core/scoring/kmt_texts.h"

namespace kmt {

inline constexpr const char* kResultsFileName = "kmttest.dbf";
inline constexpr std::size_t kQuestionCount = kQuestions.size();

inline constexpr zor::DbfField kResultFields[] = {
    {"FIO", 'C', 40}, {"BIRTHDATE", 'D', 8}, {"FILLDATE", 'D', 8},
    {"SEX", 'C', 1},  {"ANSWERS", 'C', 16},  {"SCORE", 'N', 2},
};
// Other tools may rewrite the head; the records are what counts, as in zor's databases.
inline constexpr zor::DbfLayout kResultLayout{zor::DbfHeaderLength(kResultFields),
                                              zor::DbfRecordLength(kResultFields),
                                              zor::DbfHeads::kWellFormed};
static_assert(kResultFields[4].length == kQuestionCount);

// An answer as the table keeps it: the key the self-test asks for, in upper case.
enum class Answer : char { kYes = 'Y', kNo = 'N', kSometimes = 'S' };
// The answer a typed character gives, as the self-test takes it; nothing for one it refuses.
std::optional<Answer> AnswerOf(char typed);

using Answers = std::array<Answer, kQuestionCount>;
// The score the self-test shows for the answers.
CommScore ScoreOf(const Answers& answers);

struct StoredResult {
  std::string fullName;   // CP866; what the field holds, its trailing blanks dropped
  std::string birthDate;  // YYYYMMDD, or empty
  std::string fillDate;   // YYYYMMDD, or empty
  char sex = 'm';         // 'm' or 'w', as zor's blanks
  Answers answers{};
  bool operator==(const StoredResult&) const = default;
};

// The record of a result, deletion flag first; the name is cut to its field.
std::string EncodeResultRecord(const StoredResult& result);

// What a record holds that the encoder never writes: the first such field.
enum class RecordFault { kNone, kLength, kBirthDate, kFillDate, kSex, kAnswers, kScore };
// A record back as the result it was made of, whatever its deletion flag; a score that is not
// the answers' is a fault.
RecordFault DecodeResultRecord(std::string_view record, StoredResult& result);

using ResultAppend = zor::TableAppend;
using ResultAppendOutcome = zor::TableAppendOutcome;

// Appends the result to the table `path` with its companion rows, as zor stores a blank: under
// an exclusive lock held for the append only (`waitOn` is asked when another station holds it
// for long), the record synced before the rows. A missing or empty file is made a table; a
// file of another record length is a read fault with errno 0 and is left as it is. A journal
// (kmt_store_journal.h) takes the store first and is retired once it is done.
ResultAppendOutcome AppendResult(const std::string& path, const StoredResult& result,
                                 const core::BlankCompanion& companion,
                                 bool (*waitOn)(const zor::DbfTable& table),
                                 core::Journal* journal = nullptr);

}  // namespace kmt
