// The answers as numbers for reliability and scale analysis: 1 for yes ("+"), 0 for no ("-"),
// nothing for none.
#pragma once

#include <string>
#include <string_view>

#include "psyexport/table.h"

namespace psyexport {

// The table's answer columns as codes, labelled 1 "да" and 0 "нет".
void UseAnswerCodes(Table& table);

// An items table's answers (items_table.h) as codes, for a test whose answers are yes or no.
void UseItemAnswerCodes(Table& items);

// The code of a stored answer: '1', '0', or a blank for none.
char AnswerCode(char stored);

// The stored answers as their codes, a blank kept for none, into `out`.
void PutAnswerCodes(std::string& out, std::string_view stored);

}  // namespace psyexport
