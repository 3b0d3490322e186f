/*
 * Turns a self-test result into a fixed-width record and back, and appends it to its table. The
 * encoder works the score out from the answers, and the decoder does so again and compares, so a
 * record whose answers and score disagree is refused. Both find their cells through kResultFields,
 * whose order Field has to follow.
 */
#include "core/sittings/kmt_results.h"

#include <cctype>

#include "core/records/companions.h"
#include "core/records/row_cells.h"
#include "core/store/blank_store.h"
#include "core/text/fields.h"

namespace kmt {

namespace {

// The fields in the order of kResultFields.
enum class Field { kName, kBirthDate, kFillDate, kSex, kAnswers, kScore };

using Cells = core::RowCells<kResultFields, Field>;

// A date field: blank, or a day of the calendar.
bool DateOf(std::string_view cell, std::string& date) {
  if (cell.find_first_not_of(' ') == std::string_view::npos) {
    date.clear();
    return true;
  }
  date = cell;
  return zor::IsRealDbfDate(date.data());
}

// Leading blanks are skipped but a trailing one is refused: " 7" gives 7, "7 " gives nothing.
// Nothing never equals a score, so a blank cell ends as kScore in the decoder.
std::optional<int> NumberOf(std::string_view cell) {
  const std::size_t first = cell.find_first_not_of(' ');
  if (first == std::string_view::npos) {
    return std::nullopt;
  }
  int n = 0;
  for (char c : cell.substr(first)) {
    if (c < '0' || c > '9') {
      return std::nullopt;
    }
    n = n * 10 + (c - '0');
  }
  return n;
}

// The cell is as wide as there are questions (the header asserts it), so the index stays inside
// it. Lower-case letters are refused.
bool AnswersOf(std::string_view cell, Answers& answers) {
  for (std::size_t i = 0; i < answers.size(); ++i) {
    const char c = cell[i];
    if (c != 'Y' && c != 'N' && c != 'S') {
      return false;
    }
    answers[i] = static_cast<Answer>(c);
  }
  return true;
}

}  // namespace

std::optional<Answer> AnswerOf(char typed) {
  if (ValidateAnswer(typed)) {
    return std::nullopt;
  }
  // The cast matters because toupper is undefined for a negative char.
  return static_cast<Answer>(std::toupper(static_cast<unsigned char>(typed)));
}

CommScore ScoreOf(const Answers& answers) {
  CommScore score = 0;
  for (Answer a : answers) {
    score = AnswerPoints(static_cast<char>(a), score);
  }
  return score;
}

std::string EncodeResultRecord(const StoredResult& result) {
  std::string record(kResultLayout.recordLength, ' ');
  Cells::Put(record, Field::kName, result.fullName);
  Cells::Put(record, Field::kBirthDate, result.birthDate);
  Cells::Put(record, Field::kFillDate, result.fillDate);
  Cells::Put(record, Field::kSex, std::string_view(&result.sex, 1));
  std::string answers;
  for (Answer a : result.answers) {
    answers += static_cast<char>(a);
  }
  Cells::Put(record, Field::kAnswers, answers);
  const std::string score = std::to_string(ScoreOf(result.answers));
  // Set to the right of its cell, as NumberOf needs it: 7 is stored as " 7", 12 as "12".
  Cells::Put(record, Field::kScore,
             std::string(Cells::Width(Field::kScore) - score.size(), ' ') + score);
  return record;
}

// Fields are filled as they are checked, so after a fault `result` holds a part of the record and
// is not to be used.
RecordFault DecodeResultRecord(std::string_view record, StoredResult& result) {
  if (record.size() != kResultLayout.recordLength) {
    return RecordFault::kLength;
  }
  const std::string_view name = Cells::Cell(record, Field::kName);
  // For a blank name find_last_not_of gives npos, and npos + 1 wraps to 0, which leaves an empty
  // name.
  result.fullName = name.substr(0, name.find_last_not_of(' ') + 1);
  if (!DateOf(Cells::Cell(record, Field::kBirthDate), result.birthDate)) {
    return RecordFault::kBirthDate;
  }
  if (!DateOf(Cells::Cell(record, Field::kFillDate), result.fillDate)) {
    return RecordFault::kFillDate;
  }
  result.sex = Cells::Cell(record, Field::kSex)[0];
  if (result.sex != 'm' && result.sex != 'w') {
    return RecordFault::kSex;
  }
  if (!AnswersOf(Cells::Cell(record, Field::kAnswers), result.answers)) {
    return RecordFault::kAnswers;
  }
  if (NumberOf(Cells::Cell(record, Field::kScore)) != ScoreOf(result.answers)) {
    return RecordFault::kScore;
  }
  return RecordFault::kNone;
}

ResultAppendOutcome AppendResult(const std::string& path, const StoredResult& result,
                                 const core::BlankCompanion& companion,
                                 bool (*waitOn)(const zor::DbfTable& table),
                                 core::Journal* journal) {
  const std::string record = EncodeResultRecord(result);
  // The store's own hold nests in this one, so a new table and its first record are one change.
  return zor::AppendToTable(
      path, kResultLayout, zor::DbfHeadBytes(kResultFields, {}, zor::DbfFieldOffsets::kWritten),
      waitOn, [&](zor::DbfTable& table) {
        return zor::StoreBlank(journal, table, record, companion) == zor::StoreResult::kStored;
      });
}

}  // namespace kmt
