// What zor's three blank databases hold in a record it has written, and the columns they have
// in common: whatever else a live record holds makes it damaged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "psyexport/export_tables.h"
#include "psyexport/table.h"

namespace psyexport {

// Where a record keeps the personal fields.
struct PersonalFields {
  std::size_t birthDate, fillDate, sex;
};

// Why the dates or the sex are not as the forms store them; empty when they are.
std::string CheckPersonal(const char* record, const PersonalFields& at);
// Why an answer of `count` at `from` is not "+", "-" or a blank; empty when none is.
std::string CheckAnswers(const char* record, std::size_t from, std::size_t count,
                         std::string_view what);

// The columns of a date and of the sex, and their cells.
Column DateColumn(std::string name, std::string label);
Column SexColumn();
void AddDate(Row& row, const char* field);
void AddSex(Row& row, char sex);
// The columns q001... of the answers, and the row's answers, as the record stores them.
void AddAnswerColumns(Table& table, std::size_t count, std::string_view what);
void AddAnswers(Row& row, const char* answers, std::size_t count);

// The column of the record number, in every table first.
Column RecordColumn(std::string_view file);
// A text column of a CP866 field of `chars` characters.
Column TextColumn(std::string name, std::string label, std::size_t chars);

}  // namespace psyexport
