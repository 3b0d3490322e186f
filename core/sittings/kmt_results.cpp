#include "core/sittings/kmt_results.h"

#include <cctype>

#include "core/records/companions.h"
#include "core/store/blank_store.h"
#include "core/text/fields.h"

namespace kmt {

namespace {

// The fields in the order of kResultFields.
enum class Field { kName, kBirthDate, kFillDate, kSex, kAnswers, kScore };

constexpr auto kOffsets = core::RowOffsets(kResultFields);

std::size_t At(Field f) {
  return kOffsets[static_cast<std::size_t>(f)];
}
std::size_t Width(Field f) {
  return kResultFields[static_cast<std::size_t>(f)].length;
}

std::string_view Cell(std::string_view record, Field f) {
  return record.substr(At(f), Width(f));
}

void Put(std::string& record, Field f, std::string_view text) {
  zor::PadField(record.data() + At(f), text, Width(f));
}

// A date field: blank, or a day of the calendar.
bool DateOf(std::string_view cell, std::string& date) {
  if (cell.find_first_not_of(' ') == std::string_view::npos) {
    date.clear();
    return true;
  }
  date = cell;
  return zor::IsRealDbfDate(date.data());
}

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
  Put(record, Field::kName, result.fullName);
  Put(record, Field::kBirthDate, result.birthDate);
  Put(record, Field::kFillDate, result.fillDate);
  Put(record, Field::kSex, std::string_view(&result.sex, 1));
  std::string answers;
  for (Answer a : result.answers) {
    answers += static_cast<char>(a);
  }
  Put(record, Field::kAnswers, answers);
  const std::string score = std::to_string(ScoreOf(result.answers));
  Put(record, Field::kScore, std::string(Width(Field::kScore) - score.size(), ' ') + score);
  return record;
}

RecordFault DecodeResultRecord(std::string_view record, StoredResult& result) {
  if (record.size() != kResultLayout.recordLength) {
    return RecordFault::kLength;
  }
  const std::string_view name = Cell(record, Field::kName);
  result.fullName = name.substr(0, name.find_last_not_of(' ') + 1);
  if (!DateOf(Cell(record, Field::kBirthDate), result.birthDate)) {
    return RecordFault::kBirthDate;
  }
  if (!DateOf(Cell(record, Field::kFillDate), result.fillDate)) {
    return RecordFault::kFillDate;
  }
  result.sex = Cell(record, Field::kSex)[0];
  if (result.sex != 'm' && result.sex != 'w') {
    return RecordFault::kSex;
  }
  if (!AnswersOf(Cell(record, Field::kAnswers), result.answers)) {
    return RecordFault::kAnswers;
  }
  if (NumberOf(Cell(record, Field::kScore)) != ScoreOf(result.answers)) {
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
