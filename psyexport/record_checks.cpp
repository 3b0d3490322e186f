/*
 * Holds what the tables share: checks that tell why a record's dates, sex or answers are unfit,
 * and helpers that describe columns and add the matching values to a row. A check returns an empty
 * text for a fit record. It has to come before the row is filled, since AddSex and AddAnswers do
 * not look for bad bytes again.
 */
#include "psyexport/record_checks.h"

#include <array>
#include <cstdio>

#include "psyexport/text_fields.h"

namespace psyexport {

namespace {

// The bytes a stored answer may be: "+", "-" and a blank.
constexpr std::array<bool, 256> kIsAnswer = [] {
  std::array<bool, 256> is{};
  is['+'] = true;
  is['-'] = true;
  is[' '] = true;
  return is;
}();

// The buffer has room for seven digits.
std::string Numbered(std::string_view what, std::size_t n) {
  char number[8];
  std::snprintf(number, sizeof number, "%zu", n);
  return std::string(what) + " " + number;
}

}  // namespace

std::string CheckPersonal(const char* record, const PersonalFields& at) {
  if (!IsStoredDate(record + at.birthDate)) {
    return "день рождения не дата";
  }
  if (!IsStoredDate(record + at.fillDate)) {
    return "дата анкетирования не дата";
  }
  char sex = record[at.sex];
  if (sex != 'm' && sex != 'w') {
    return "пол не «m» и не «w»";
  }
  return {};
}

std::string CheckAnswers(const char* record, std::size_t from, std::size_t count,
                         std::string_view what) {
  // Every answer looked up, without a branch each, so that the check of a fine record is quick.
  bool fine = true;
  for (std::size_t i = 0; i < count; ++i) {
    // The cast keeps bytes above 127 from becoming negative indexes where char is signed.
    fine &= kIsAnswer[static_cast<unsigned char>(record[from + i])];
  }
  if (fine) {
    return {};
  }
  // Needs no end condition: fine is false, so one of the count answers is bad and the loop returns
  // there. The answer at index 0 is told as number 1.
  for (std::size_t i = 0;; ++i) {
    if (!kIsAnswer[static_cast<unsigned char>(record[from + i])]) {
      return "ответ на " + Numbered(what, i + 1) + " не «+», не «-» и не пробел";
    }
  }
}

Column DateColumn(std::string name, std::string label) {
  return {std::move(name), std::move(label), Kind::kDate, 0, {}, "ГГГГ-ММ-ДД; пусто — не указана"};
}

Column SexColumn() {
  return {"sex", "Пол", Kind::kText, 2, {{"М", "мужской"}, {"Ж", "женский"}}, {}};
}

// A date of 0 stands for one not given and becomes a missing value.
void AddDate(Row& row, const char* field) {
  std::int32_t date = DateOf(field);
  if (date == 0) {
    row.Missing();
  } else {
    row.Number(date);
  }
}

// Whatever is not 'm' becomes "Ж", so CheckPersonal must have passed the sex first.
void AddSex(Row& row, char sex) {
  row.Text(sex == 'm' ? "М" : "Ж");
}

// The names run from q001, padded to three digits: the 12th is q012.
void AddAnswerColumns(Table& table, std::size_t count, std::string_view what) {
  for (std::size_t i = 1; i <= count; ++i) {
    char name[8];
    std::snprintf(name, sizeof name, "q%03zu", i);
    std::string label = "Ответ на " + Numbered(what, i);
    table.columns.push_back({name, label, Kind::kAnswer, 1, {}, "+ да; - нет; пусто — без ответа"});
  }
}

void AddAnswers(Row& row, const char* answers, std::size_t count) {
  row.Answers({answers, count});
}

Column RecordColumn(std::string_view file) {
  return {"rec", "Номер записи в " + std::string(file), Kind::kInteger, 0, {}, "с 1"};
}

Column TextColumn(std::string name, std::string label, std::size_t chars) {
  // One CP866 character takes at most three bytes in UTF-8 (the box-drawing ones).
  return {std::move(name), std::move(label), Kind::kText, static_cast<int>(3 * chars), {}, {}};
}

}  // namespace psyexport
